// What the humidity column and the humidity chart show. Stored as one byte (the settings
// file's "Indic", cut to its low 8 bits): a value beyond the three is held as it is until the
// page's selector takes it and clamps it to its last entry; a build counts it as relative
// humidity.
#pragma once

#include <cstdint>

enum class DisplayMode : std::uint8_t { RelativeHumidity = 0, DewPoint = 1, AbsoluteHumidity = 2 };

// The selector's entry for a mode: a value beyond the three takes the last.
inline int DisplayModeEntry(DisplayMode mode)
{
    return mode > DisplayMode::AbsoluteHumidity ? 2 : int(mode);
}
