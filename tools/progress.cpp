#include "progress.h"

#include "text.h"

#include <windows.h>

#include <algorithm>

namespace tool {

ProgressBar::ProgressBar(std::string label, uint64_t total, Stream stream)
    : label_(std::move(label)), total_(total), stream_(stream), visible_(isConsole(stream)),
      start_(host::monotonicSeconds()) {
    if (visible_) draw(0);
}

ProgressBar::~ProgressBar() {
    if (open_) write(stream_, "\n");
}

double ProgressBar::seconds() const { return host::monotonicSeconds() - start_; }

void ProgressBar::update(uint64_t done) {
    if (!visible_) return;
    double now = host::monotonicSeconds();
    if (lastDraw_ >= 0 && now - lastDraw_ < 0.1) return;
    draw(done);
}

void ProgressBar::finish(uint64_t done) {
    if (!visible_) return;
    draw(done);
    write(stream_, "\n");
    open_ = false;
}

void ProgressBar::draw(uint64_t done) {
    lastDraw_ = host::monotonicSeconds();
    const double elapsed = std::max(lastDraw_ - start_, 1e-6);
    std::string figures = humanBytes(static_cast<double>(done));
    std::string percent = "   ";
    double fraction = 0;
    if (total_ > 0) {
        fraction = std::min(1.0, static_cast<double>(done) / static_cast<double>(total_));
        figures += " / " + humanBytes(static_cast<double>(total_));
        percent = format("%3d%%", static_cast<int>(fraction * 100));
    } else if (done > 0) {
        fraction = 1;
    }
    figures += "  " + humanBytes(static_cast<double>(done) / elapsed) + "/s";
    const int width = consoleWidth(stream_);
    const int barWidth = std::max(10, std::min(40, width - static_cast<int>(label_.size() + figures.size()) - 12));
    const int filled = static_cast<int>(fraction * barWidth);
    std::string line = "\r" + label_ + " [" + std::string(static_cast<size_t>(filled), '#') +
                       std::string(static_cast<size_t>(barWidth - filled), '.') + "] " + percent + "  " + figures;
    if (static_cast<int>(line.size()) >= width) line.resize(static_cast<size_t>(width - 1));
    // Blanks over what a longer earlier line left (no terminal escapes).
    const size_t length = line.size();
    if (length < lastLength_) line += std::string(lastLength_ - length, ' ');
    lastLength_ = length;
    write(stream_, line);
    open_ = true;
}

}  // namespace tool
