/*
 * Draws a progress bar or a running count on a status line that is redrawn in place. The update()
 * methods can be called at any rate, since due() lets a redraw through at most every 0.1 seconds
 * and none when the stream is no console. StatusLine wipes what it drew when it is destroyed.
 */
#include "progress.h"

#include "text.h"

#include <algorithm>

namespace tool {

StatusLine::StatusLine(Stream stream) : stream_(stream), visible_(isConsole(stream)) {}

StatusLine::~StatusLine() { clear(); }

// A negative lastDraw_ means that nothing is on the line, so the first draw need not wait.
bool StatusLine::due() const { return visible_ && (lastDraw_ < 0 || host::monotonicSeconds() - lastDraw_ >= 0.1); }

void StatusLine::draw(std::string text) {
    if (!visible_) return;
    lastDraw_ = host::monotonicSeconds();
    // Room at the end for the "^C" that a terminal echoes.
    const size_t width = static_cast<size_t>(consoleWidth(stream_));
    // At 80 columns a text of more than 77 bytes is cut to 77.
    if (text.size() + 3 > width) text.resize(width - 3);
    drawStatus(stream_, std::move(text));
}

void StatusLine::clear() {
    if (!visible_ || lastDraw_ < 0) return;
    clearStatus();
    lastDraw_ = -1;
}

ProgressBar::ProgressBar(std::string label, uint64_t total, Stream stream)
    : label_(std::move(label)), total_(total), stream_(stream), start_(host::monotonicSeconds()), line_(stream) {
    line_.draw(text(0));
}

double ProgressBar::seconds() const { return host::monotonicSeconds() - start_; }

void ProgressBar::update(uint64_t done) {
    if (line_.due()) line_.draw(text(done));
}

std::string ProgressBar::text(uint64_t done) const {
    // The lower bound keeps the rate below from dividing by zero on the constructor's first draw.
    const double elapsed = std::max(host::monotonicSeconds() - start_, 1e-6);
    std::string figures = humanBytes(static_cast<double>(done));
    std::string percent = "   ";
    double fraction = 0;
    if (total_ > 0) {
        // Capped at 1: with done above total_, filled would exceed barWidth, and the negative
        // difference would turn into a huge string length.
        fraction = std::min(1.0, static_cast<double>(done) / static_cast<double>(total_));
        figures += " / " + humanBytes(static_cast<double>(total_));
        percent = format("%3d%%", static_cast<int>(fraction * 100));
    } else if (done > 0) {
        // With no total there is no percentage; the bar is full from the first byte on.
        fraction = 1;
    }
    figures += "  " + humanBytes(static_cast<double>(done) / elapsed) + "/s";
    const int width = consoleWidth(stream_);
    // Between 10 and 40 cells: at 80 columns, 20 characters of label and figures leave 48, and 40
    // are used.
    const int barWidth = std::max(10, std::min(40, width - static_cast<int>(label_.size() + figures.size()) - 12));
    const int filled = static_cast<int>(fraction * barWidth);
    return label_ + " [" + std::string(static_cast<size_t>(filled), '#') +
           std::string(static_cast<size_t>(barWidth - filled), '.') + "] " + percent + "  " + figures;
}

void LiveCount::update(uint64_t count) {
    if (line_.due()) line_.draw(label_ + ": " + counted(count, "entry", "entries") + " so far");
}

}  // namespace tool
