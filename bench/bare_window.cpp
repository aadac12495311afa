// The yardstick of the editor's start-up: a bare Qt Widgets window of the editor's size,
// from main() to its first painted frame, timed as velmo_startup_bench times the editor.
// Prints "milliseconds peak-kilobytes".

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {

class Window : public QWidget {
  public:
    explicit Window(std::chrono::steady_clock::time_point begin) : begin_(begin) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        if (painted_) return;
        painted_ = true;
        // On screen once the paint has been flushed, as the editor's first frame is taken.
        QTimer::singleShot(0, this, [this] {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin_)
                    .count();
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%.1f %ld\n", ms, usage.ru_maxrss);
            std::fflush(stdout);
            QApplication::quit();
        });
    }

  private:
    std::chrono::steady_clock::time_point begin_;
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const auto begin = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    Window window(begin);
    window.resize(1280, 860);
    window.show();
    return app.exec();
}
