// The yardstick of the editor's start-up: a bare Qt Widgets window of the editor's size,
// shown and painted, timed as velmo_startup_bench times the editor. Prints the monotonic
// clock at its first painted frame (milliseconds), the peak kilobytes and the clock on
// entering main.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {

double nowMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class Window : public QWidget {
  public:
    explicit Window(double mainMs) : mainMs_(mainMs) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        if (painted_) return;
        painted_ = true;
        // On screen once the paint has been flushed, as the editor's first frame is taken.
        QTimer::singleShot(0, this, [this] {
            const double ms = nowMs();
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%.1f %ld %.1f\n", ms, usage.ru_maxrss, mainMs_);
            std::fflush(stdout);
            QApplication::quit();
        });
    }

  private:
    double mainMs_;
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const double mainMs = nowMs();
    QApplication app(argc, argv);
    Window window(mainMs);
    window.resize(1280, 860);
    window.show();
    return app.exec();
}
