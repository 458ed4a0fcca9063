#pragma once

// How an image is scaled into its frame: whole and letterboxed, or covering and cropped.
enum class ContentMode
{
    Fit,
    Fill
};
