#include "engine/BiteDrive.h"

#include <algorithm>
#include <numbers>

namespace formant {

BiteDrive::BiteDrive() {
    // Entry i: the gain that brings a sine of amplitude 0.5, driven at i/32 of 24 dB, back to
    // the sine's RMS (0.5 / sqrt 2), measured over 64 points of one cycle.
    for (int i = 0; i <= 32; ++i) {
        const double a = 0.5 * std::pow(10.0, (i / 32.0) * 24.0 / 20.0);
        double sum = 0.0;
        double squares = 0.0;
        for (int j = 0; j < 64; ++j) {
            const double y = std::tanh(a * std::sin(2.0 * std::numbers::pi * j / 64.0) + 0.2) - std::tanh(0.2);
            sum += y;
            squares += y * y;
        }
        const double mean = sum / 64.0;
        const double variance = squares / 64.0 - mean * mean;
        table_[static_cast<std::size_t>(i)] = static_cast<float>(0.35355339059327373 / std::sqrt(variance));
    }
}

void BiteDrive::setDrive(float drive) {
    if (drive == lastDrive_) return;
    lastDrive_ = drive;
    const float d = std::clamp(drive, 0.0f, 1.0f);
    gain_ = static_cast<float>(std::pow(10.0, 24.0 * d / 20.0));
    const int i = std::min(31, static_cast<int>(32.0f * d));
    makeUp_ = table_[static_cast<std::size_t>(i)] + (table_[static_cast<std::size_t>(i) + 1] - table_[static_cast<std::size_t>(i)]) * (32.0f * d - static_cast<float>(i));
}

}  // namespace formant
