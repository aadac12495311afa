#pragma once
// The template model: a constant record per page template with its parameters,
// controls and the pure build that turns a page size and parameters into Primitives.

#include "engine/json.hpp"
#include "engine/primitive.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmo {

inline constexpr std::string_view defaultGuideColor = "#7AA5D2";
inline constexpr std::array<double, 2> horizonDash = {2, 1.5};

enum class ControlKind { Slider, Toggle, Radio, Color };

struct RadioOption {
    std::string value;
    std::string caption;
};

// One control of a template's inspector.
struct ParamSchema {
    std::string key;
    std::string label;
    ControlKind kind = ControlKind::Slider;
    double min = 0, max = 100, step = 1;  // sliders
    std::string unit;                     // "mm", "°", "%" or none
    std::vector<RadioOption> options;     // radios
    std::string showIf;                   // key of the toggle that must be on; empty: always shown
};

// A draggable point of a template (a vanishing point), in page millimetres.
struct Handle {
    std::string key;
    double x = 0, y = 0;
    std::string label;
    bool operator==(const Handle&) const = default;
};

// build(W, H, resolved params, ink colour, line weight). May throw TooDense; callers
// outside the engine go through runBuild.
using BuildFn = Primitives (*)(double w, double h, const Json& params, const std::string& ink,
                               double weight);
// estimate(W, H, resolved params): at least as many drawing elements as build would emit,
// counted from the parameters without building.
using EstimateFn = double (*)(double w, double h, const Json& params);
using HandlesFn = std::vector<Handle> (*)(const Json& params, double w, double h);
using SetHandleFn = Json (*)(const Json& params, const std::string& key, double x, double y,
                             double w, double h);

struct Template {
    std::string id;
    std::string label;
    std::string category;
    std::string icon;
    Json defaultParams = Json::object();
    std::vector<ParamSchema> paramSchema;
    BuildFn build = nullptr;
    EstimateFn estimate = nullptr;
    HandlesFn handles = nullptr;
    SetHandleFn setHandle = nullptr;
};

// The fifteen templates in picker order.
const std::vector<Template>& templateRegistry();
const Template* findTemplate(std::string_view id);

// Longest text a parameter or page colour may hold; longer ones read as missing, so a
// file cannot make every drawn element carry a huge string.
inline constexpr std::size_t kMaxColorText = 64;

// The template's defaults overlaid key by key with the stored map (a stored key wins).
// A stored value of the wrong type for its default (not a finite number where the
// default is a number, not a short text where it is a text) reads as the default, so
// builds can trust the types. Keys the template does not know are kept, after its own.
Json resolveParams(const Template& t, const Json& stored);

// Reading a resolved map. Toggles: any non-zero number is on.
double num(const Json& params, const std::string& key);
bool on(const Json& params, const std::string& key);
std::string text(const Json& params, const std::string& key);

// A page that needs more drawing elements than this is refused, never drawn in part.
// The densest page the sliders reach has about 16,000. Whether a page fits is decided on
// the template's estimate, before building, so that a refusal costs next to nothing.
inline constexpr std::size_t kPrimitiveBudget = 250'000;
// Bound on loop steps that emit nothing (lattice points outside a clip rectangle).
inline constexpr std::size_t kStepBudget = 5'000'000;

struct TooDense {};

// Appends p, refusing the page once the budget is spent.
void emit(Primitives& out, Primitive p);
// The same for a shape made in place: moved once, straight into the list (a dense page
// emits a quarter of a million).
template <typename T>
concept PrimitiveShape =
    std::is_same_v<T, Line> || std::is_same_v<T, Circle> || std::is_same_v<T, Rect>;
template <PrimitiveShape Shape>
void emit(Primitives& out, Shape&& shape) {
    if (out.size() >= kPrimitiveBudget) throw TooDense{};
    out.emplace_back(std::in_place_type<Shape>, std::move(shape));
}

class StepGuard {
  public:
    void step() {
        if (++steps_ > kStepBudget) throw TooDense{};
    }

  private:
    std::size_t steps_ = 0;
};

// The template's estimate of the elements a build needs (at least as many as it emits).
double estimateElements(const Template& t, double w, double h, const Json& params);

// Runs a build; nothing when the page is too dense to draw: its estimate exceeds the
// budget (decided before building) or the build runs past it. Elements that are not
// finite are left out.
std::optional<Primitives> runBuild(const Template& t, double w, double h, const Json& params,
                                   const std::string& ink, double weight);

extern const char* const kTooDenseMessage;

}  // namespace velmo
