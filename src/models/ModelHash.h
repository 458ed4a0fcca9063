#pragma once

#include <QHashFunctions>
#include <QList>
#include <optional>

// Feeds record fields into one hash in declaration order: an optional as a presence mark
// and then its value, a list as its length and then its elements.
class ModelHasher
{
public:
    explicit ModelHasher(size_t seed) : m_seed(seed) {}

    template <typename T> ModelHasher &operator<<(const T &value)
    {
        using ::qHash;
        mix(qHash(value, 0));
        return *this;
    }
    template <typename T> ModelHasher &operator<<(const std::optional<T> &value)
    {
        *this << value.has_value();
        if (value)
            *this << *value;
        return *this;
    }
    template <typename T> ModelHasher &operator<<(const QList<T> &list)
    {
        *this << list.size();
        for (const T &element : list)
            *this << element;
        return *this;
    }

    size_t result() const { return m_seed; }

private:
    void mix(size_t h) { m_seed ^= h + size_t(0x9e3779b97f4a7c15ULL) + (m_seed << 6) + (m_seed >> 2); }

    size_t m_seed;
};
