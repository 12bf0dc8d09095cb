// A one-line progress bar (bytes, percent, rate), drawn only on a console.
// It shows only what it is told: the tool feeds it what the library's
// monitor reports and never makes progress up.
#pragma once

#include "clock.h"

#include "console.h"

#include <cstdint>
#include <string>

namespace tool {

class ProgressBar {
public:
    // total: the expected number of bytes (0 when unknown). Drawn on
    // `stream` when that is a console, else never.
    ProgressBar(std::string label, uint64_t total, Stream stream);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    bool visible() const { return visible_; }
    // The bytes done so far; redrawn at most ten times a second.
    void update(uint64_t done);
    // Draws the last state and ends the line.
    void finish(uint64_t done);
    double seconds() const;

private:
    void draw(uint64_t done);
    std::string label_;
    uint64_t total_;
    Stream stream_;
    bool visible_;
    bool open_ = false;
    double start_;
    double lastDraw_ = -1;
    size_t lastLength_ = 0;
};


}  // namespace tool
