// One-line progress on a console: a bar (bytes, percent, rate) and a live
// count. Each shows only what it is told: the tool feeds it what the
// library's monitor reports and never makes progress up. Neither is drawn
// when the stream is not a console, and both are wiped when they end, so
// that the result line stands alone.
#pragma once

#include "clock.h"

#include "console.h"

#include <cstdint>
#include <string>

namespace tool {

// A line redrawn in place with "\r", at most ten times a second.
class StatusLine {
public:
    explicit StatusLine(Stream stream);
    ~StatusLine();
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    bool visible() const { return visible_; }
    // True when a drawing is wanted: on a console, the last one 0.1 s ago or more.
    bool due() const;
    void draw(std::string text);
    // Blanks the line and puts the cursor at its start.
    void clear();

private:
    Stream stream_;
    bool visible_;
    double lastDraw_ = -1;
};

class ProgressBar {
public:
    // total: the expected number of bytes (0 when unknown).
    ProgressBar(std::string label, uint64_t total, Stream stream);

    bool visible() const { return line_.visible(); }
    // The bytes done so far.
    void update(uint64_t done);
    // Wipes the bar: the command's result line follows.
    void finish() { line_.clear(); }
    double seconds() const;

private:
    std::string text(uint64_t done) const;
    std::string label_;
    uint64_t total_;
    Stream stream_;
    double start_;
    StatusLine line_;
};

// "listing C:\big: 25600 entries so far"
class LiveCount {
public:
    LiveCount(std::string label, Stream stream) : label_(std::move(label)), line_(stream) {}
    void update(uint64_t count);
    void clear() { line_.clear(); }

private:
    std::string label_;
    StatusLine line_;
};

}  // namespace tool
