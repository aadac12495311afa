// View ▸ Appearance ▸ System against the desktop's settings portal: a session bus of the
// test's own (Debian's dbus-daemon, started before the application, as a desktop session
// would be), and a fake portal on it, a program of its own (tests/support/fake_portal.cpp).

#include "ui/appearance.hpp"
#include "ui/theme.hpp"

#include "support/temp_dir.hpp"

#include <QApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmo::testing {
namespace {

// The address of the session bus started for the tests; empty without dbus-daemon.
std::string& busAddress() {
    static std::string address;
    return address;
}

// The fake portal on the bus, telling `scheme` until told otherwise.
class Portal {
  public:
    explicit Portal(uint scheme) {
        process_.start(VELMO_FAKE_PORTAL,
                       {QString::fromStdString(busAddress()), QString::number(scheme)});
        process_.waitForReadyRead(10000);
        ready_ = process_.readLine().trimmed() == "ready";
    }
    ~Portal() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) process_.kill();
    }
    bool ready() const { return ready_; }
    // The desktop's setting changes: the portal signals it.
    void says(uint scheme) {
        process_.write(QByteArray::number(scheme) + "\n");
        process_.waitForBytesWritten(5000);
        process_.waitForReadyRead(10000);
        process_.readLine();
    }

  private:
    QProcess process_;
    bool ready_ = false;
};

// Waits for the bus to deliver, at most 10 s (a loaded machine can take seconds).
void waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i)
        QTest::qWait(10);
}

class DesktopPortal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (busAddress().empty()) GTEST_SKIP() << "dbus-daemon (Debian's dbus) is not installed";
    }
    void TearDown() override { ui::applyLook(ui::Look::Light); }
};

TEST_F(DesktopPortal, WithoutAPortalSystemIsLightAtOnce) {
    ui::DesktopColorScheme none;
    waitFor([&] { return none.answered(); });
    EXPECT_TRUE(none.answered());
    EXPECT_EQ(none.scheme(), ui::ColorScheme::NoPreference);
    ui::AppearanceController looks;
    looks.choose(ui::Appearance::System);
    EXPECT_EQ(looks.look(), ui::Look::Light);
}

TEST_F(DesktopPortal, SystemFollowsTheDesktopsColourScheme) {
    Portal portal(1);
    ASSERT_TRUE(portal.ready());
    ui::AppearanceController looks;
    looks.choose(ui::Appearance::System);
    waitFor([&] { return looks.look() == ui::Look::Dark; });
    EXPECT_EQ(looks.look(), ui::Look::Dark) << "the desktop is dark";
    EXPECT_EQ(ui::currentLook(), ui::Look::Dark);

    struct Step {
        uint scheme;
        ui::Look look;
    };
    for (const Step& step :
         {Step{2, ui::Look::Light}, Step{1, ui::Look::Dark}, Step{0, ui::Look::Light}}) {
        portal.says(step.scheme);
        waitFor([&] { return looks.look() == step.look; });
        EXPECT_EQ(looks.look(), step.look) << "the desktop says " << step.scheme;
        EXPECT_EQ(ui::currentLook(), step.look) << step.scheme;
    }
    // A chosen look holds whatever the desktop says; System follows it again.
    looks.choose(ui::Appearance::HighContrast);
    portal.says(1);
    QTest::qWait(200);
    EXPECT_EQ(looks.look(), ui::Look::HighContrast);
    looks.choose(ui::Appearance::System);
    EXPECT_EQ(looks.look(), ui::Look::Dark);
}

}  // namespace
}  // namespace velmo::testing

int main(int argc, char** argv) {
    // The session bus exists before the application, as in a desktop session.
    velmo::testing::TempDir dir;
    pid_t daemon = 0;
    const std::string command =
        "dbus-daemon --session --fork --print-address=1 --print-pid=1 "
        "--address=unix:dir=" +
        dir.path().string() + " 2>/dev/null";
    if (FILE* out = ::popen(command.c_str(), "r")) {
        char line[512] = {};
        if (std::fgets(line, sizeof line, out)) {
            std::string address(line);
            while (!address.empty() && (address.back() == '\n' || address.back() == '\r'))
                address.pop_back();
            velmo::testing::busAddress() = address;
        }
        if (std::fgets(line, sizeof line, out)) daemon = static_cast<pid_t>(std::atoi(line));
        ::pclose(out);
    }
    if (!velmo::testing::busAddress().empty())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", velmo::testing::busAddress().c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int status = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    if (daemon > 0) ::kill(daemon, SIGTERM);
    return status;
}
