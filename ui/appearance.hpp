#pragma once
// View ▸ Appearance: the look a person chooses (System, Light, Dark, High contrast), kept
// across starts, and the desktop's colour scheme that System follows, read from the
// desktop's settings portal over D-Bus (org.freedesktop.appearance color-scheme) and
// followed as it changes.

#include "ui/theme.hpp"

#include <QDBusConnection>
#include <QObject>
#include <QVariant>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QDBusVariant;

namespace velmo::ui {

enum class Appearance { System, Light, Dark, HighContrast };

// The key in local storage that keeps the choice, and its stored forms ("system", "light",
// "dark", "high-contrast").
inline constexpr std::string_view kAppearanceKey = "velmo.appearance";
std::string appearanceId(Appearance appearance);
std::optional<Appearance> appearanceFromId(std::string_view id);

// The desktop's preference as the portal gives it: 0 none, 1 dark, 2 light.
enum class ColorScheme { NoPreference = 0, Dark = 1, Light = 2 };

// The portal's value, however deeply it comes wrapped in variants (Read answers a variant
// in a variant, ReadOne and the change signal one); nothing for any other value.
std::optional<ColorScheme> colorSchemeFromPortal(const QVariant& value);

// The look an appearance wears on a desktop with this preference: System is Dark on a dark
// desktop and Light otherwise.
Look lookFor(Appearance appearance, ColorScheme desktop);

// The desktop's colour scheme, asked of the settings portal without waiting and followed
// through its change signal. Without a session bus or a portal it stays NoPreference.
class DesktopColorScheme : public QObject {
    Q_OBJECT
  public:
    explicit DesktopColorScheme(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject* parent = nullptr);
    ColorScheme scheme() const { return scheme_; }
    // Whether the portal has answered (or said it cannot).
    bool answered() const { return answered_; }
    // Waits at most `ms` milliseconds for the first answer, for a window about to be shown
    // in the desktop's look.
    void waitForAnswer(int ms);

  Q_SIGNALS:
    void changed(velmo::ui::ColorScheme scheme);

  private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

  private:
    void ask(const char* method);
    void take(const QVariant& value);

    QDBusConnection bus_;
    ColorScheme scheme_ = ColorScheme::NoPreference;
    bool answered_ = false;
};

// The chosen appearance, worn: applies its look, follows the desktop while System is
// chosen, and hands each new choice to `keep` (to store it).
class AppearanceController : public QObject {
    Q_OBJECT
  public:
    // Light until told otherwise; the desktop is asked only once System is chosen.
    explicit AppearanceController(QObject* parent = nullptr);

    Appearance chosen() const { return chosen_; }
    Look look() const { return look_; }
    // Wears `appearance`; `keep` hears of it when it differs from the one chosen.
    void choose(Appearance appearance);
    // Wears the appearance chosen at an earlier start, which is kept already.
    void restore(Appearance appearance);
    void setKeeper(std::function<void(Appearance)> keep) { keep_ = std::move(keep); }
    // The desktop's scheme, asked of the session bus once System is chosen.
    DesktopColorScheme* desktop() const { return desktop_; }

  Q_SIGNALS:
    void chosenChanged(velmo::ui::Appearance appearance);
    void lookChanged(velmo::ui::Look look);

  private:
    void wear();

    Appearance chosen_ = Appearance::Light;
    Look look_ = Look::Light;
    std::function<void(Appearance)> keep_;
    DesktopColorScheme* desktop_ = nullptr;
};

}  // namespace velmo::ui
