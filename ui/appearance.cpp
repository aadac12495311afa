/*
 * Maps appearance choices to their stored ids and to looks, and reads the desktop's colour scheme
 * from the settings portal over D-Bus. DesktopColorScheme asks the portal asynchronously with
 * ReadOne, falls back to Read when that method is unknown, and also listens for SettingChanged.
 * Both routes pass the value to take, which emits changed only when the parsed scheme differs from
 * the one held. AppearanceController makes its DesktopColorScheme the first time System is chosen
 * or restored, keeps it from then on, and wears the look again on each desktop change while System
 * is still chosen.
 */
#include "ui/appearance.hpp"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

namespace velmo::ui {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// A portal that does not answer within this is taken to have no preference.
constexpr int kCallTimeoutMs = 3000;

// One table serves both directions: an unlisted enum value maps to "system", and an unknown id
// maps to nothing.
constexpr std::pair<Appearance, std::string_view> kIds[] = {
    {Appearance::System, "system"},
    {Appearance::Light, "light"},
    {Appearance::Dark, "dark"},
    {Appearance::HighContrast, "high-contrast"},
};

}  // namespace

std::string appearanceId(Appearance appearance) {
    for (const auto& [a, id] : kIds)
        if (a == appearance) return std::string(id);
    return "system";
}

std::optional<Appearance> appearanceFromId(std::string_view id) {
    for (const auto& [a, known] : kIds)
        if (known == id) return a;
    return std::nullopt;
}

std::optional<ColorScheme> colorSchemeFromPortal(const QVariant& value) {
    QVariant v = value;
    // Unwrap variants as QtDBus hands them over: as QDBusVariant, or still marshalled.
    for (int depth = 0; depth < 8; ++depth) {
        if (v.userType() == qMetaTypeId<QDBusVariant>()) {
            v = qvariant_cast<QDBusVariant>(v).variant();
            continue;
        }
        if (v.userType() == qMetaTypeId<QDBusArgument>()) {
            const QDBusArgument arg = qvariant_cast<QDBusArgument>(v);
            // A marshalled argument that is not itself a variant is rejected outright.
            if (arg.currentType() != QDBusArgument::VariantType) return std::nullopt;
            QDBusVariant inner;
            arg >> inner;
            v = inner.variant();
            continue;
        }
        break;
    }
    // Only integer types pass: a bool, double or string gives nothing, even one that would convert
    // to 0, 1 or 2.
    switch (v.typeId()) {
        case QMetaType::UInt:
        case QMetaType::Int:
        case QMetaType::UShort:
        case QMetaType::Short:
        case QMetaType::UChar:
        case QMetaType::ULongLong:
        case QMetaType::LongLong:
            break;
        default:
            return std::nullopt;
    }
    // For example, a uint 1 from the portal becomes Dark; 3 or a negative value gives nothing, so
    // take keeps the scheme it had.
    switch (v.toLongLong()) {
        case 0:
            return ColorScheme::NoPreference;
        case 1:
            return ColorScheme::Dark;
        case 2:
            return ColorScheme::Light;
        default:
            return std::nullopt;
    }
}

Look lookFor(Appearance appearance, ColorScheme desktop) {
    switch (appearance) {
        case Appearance::Light:
            return Look::Light;
        case Appearance::Dark:
            return Look::Dark;
        case Appearance::HighContrast:
            return Look::HighContrast;
        case Appearance::System:
            break;
    }
    // Under System, both NoPreference and Light give Light.
    return desktop == ColorScheme::Dark ? Look::Dark : Look::Light;
}

DesktopColorScheme::DesktopColorScheme(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    // Without a connected bus no call is made and nothing is subscribed; setting answered_ lets
    // waitForAnswer return at once, and the scheme stays NoPreference.
    if (!bus_.isConnected()) {
        answered_ = true;
        return;
    }
    // The slot's argument types are looked up by name: QtDBus does not name its variant.
    qRegisterMetaType<QDBusVariant>("QDBusVariant");
    // Any sender of the portal's signal on its path: the portal's name may change owner.
    bus_.connect(QString(), kPath, kInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(settingChanged(QString, QString, QDBusVariant)));
    ask("ReadOne");
}

void DesktopColorScheme::ask(const char* method) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QString::fromLatin1(method));
    call << kGroup << kKey;
    // The watcher is parented to this object, so it goes with it if no reply ever comes; once
    // finished, it deletes itself later.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), this);
    const bool readOne = QLatin1String(method) == QLatin1String("ReadOne");
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, readOne] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // Portals of the first version know only Read, which wraps the value twice.
            if (readOne &&
                reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
                ask("Read");
                return;
            }
            // Any other error, a timeout after kCallTimeoutMs included, counts as answered with no
            // scheme, so a waiting window stops waiting.
            answered_ = true;
            return;
        }
        // Set before take, so a reply that parses to nothing still ends the wait.
        answered_ = true;
        if (!reply.arguments().isEmpty()) take(reply.arguments().front());
    });
}

void DesktopColorScheme::settingChanged(const QString& group, const QString& key,
                                        const QDBusVariant& value) {
    if (group == kGroup && key == kKey) take(QVariant::fromValue(value));
}

void DesktopColorScheme::take(const QVariant& value) {
    const auto scheme = colorSchemeFromPortal(value);
    // Values that do not parse and repeats of the current scheme emit nothing.
    if (!scheme || *scheme == scheme_) return;
    scheme_ = *scheme;
    Q_EMIT changed(scheme_);
}

// Runs a local event loop so that the D-Bus reply can be delivered, with user input held back
// meanwhile. A 5 ms poll of answered_ ends it early, the deadline timer after ms at worst; it
// returns at once if the portal has already answered.
void DesktopColorScheme::waitForAnswer(int ms) {
    if (answered_) return;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (answered_) loop.quit();
    });
    deadline.start(ms);
    poll.start(5);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

AppearanceController::AppearanceController(QObject* parent) : QObject(parent) {}

void AppearanceController::choose(Appearance appearance) {
    // The comparison must come before restore overwrites chosen_, so the keeper hears only of a
    // real change.
    const bool changed = appearance != chosen_;
    restore(appearance);
    if (changed && keep_) keep_(chosen_);
}

void AppearanceController::restore(Appearance appearance) {
    const bool changed = appearance != chosen_;
    chosen_ = appearance;
    // The desktop watcher is made once and never removed; once another appearance is chosen, its
    // signal simply no longer wears anything.
    if (chosen_ == Appearance::System && !desktop_) {
        desktop_ = new DesktopColorScheme(QDBusConnection::sessionBus(), this);
        connect(desktop_, &DesktopColorScheme::changed, this, [this] {
            if (chosen_ == Appearance::System) wear();
        });
    }
    // Runs even when the choice is unchanged, so restoring the same appearance applies its look
    // again.
    wear();
    if (changed) Q_EMIT chosenChanged(chosen_);
}

void AppearanceController::wear() {
    // Until a desktop watcher exists the preference counts as none, so System wears Light.
    // applyLook runs whenever currentLook() differs from the wanted look, while lookChanged fires
    // only when look_ itself changes.
    const Look look = lookFor(chosen_, desktop_ ? desktop_->scheme() : ColorScheme::NoPreference);
    if (look != currentLook()) applyLook(look);
    if (look == look_) return;
    look_ = look;
    Q_EMIT lookChanged(look_);
}

}  // namespace velmo::ui
