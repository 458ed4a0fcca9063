#pragma once

#include <functional>
#include <memory>
#include <utility>

// A value owned by someone else that a page may read and change: the owner hands out
// a getter and a setter and reacts when the setter runs.
template <typename T> class Binding
{
public:
    Binding() = default;
    Binding(std::function<T()> get, std::function<void(const T &)> set)
        : m_get(std::move(get)), m_set(std::move(set))
    {
    }

    // A binding to a plain variable that outlives it.
    static Binding to(T &variable)
    {
        return Binding([&variable] { return variable; }, [&variable](const T &v) { variable = v; });
    }
    // A value nobody else watches (previews, tests).
    static Binding constant(T value)
    {
        auto holder = std::make_shared<T>(std::move(value));
        return Binding([holder] { return *holder; }, [holder](const T &v) { *holder = v; });
    }

    T get() const { return m_get ? m_get() : T{}; }
    void set(const T &value) const
    {
        if (m_set)
            m_set(value);
    }
    explicit operator bool() const { return bool(m_get); }

private:
    std::function<T()> m_get;
    std::function<void(const T &)> m_set;
};
