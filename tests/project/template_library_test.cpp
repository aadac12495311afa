/*
 * Checks how saved page styles are built from a page, loaded from and written back to the
 * key-value storage, and kept apart from the project. makeUserTemplate and sameStyle are exercised
 * alone, while each UserTemplateLibrary test gets its own TempDir and KvStore so entries never
 * carry over. The library tests follow one path: seed the entry (or damage the file), construct
 * the library, which reads the entry, then save, remove or append and compare the items, the
 * notice and the raw stored text. A write runs through the same rules each time: drop elements
 * that are not styles, back up text that cannot be read whole, and keep working in memory when
 * storage fails.
 */
#include "project/template_library.hpp"

#include "project/autosave.hpp"
#include "project/document.hpp"
#include "project/page_rules.hpp"

#include "support/damaged_storage.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmo {
namespace {

using testing::TempDir;
using testing::writeFile;

// Sets every member a style carries, with id "p1" and name "Warm" that a template replaces, so
// expected records can spell out each member.
const Page kWarm{{{"id", "p1"},
                  {"templateId", "dots"},
                  {"name", "Warm"},
                  {"format", "a4"},
                  {"orientation", "landscape"},
                  {"color", "#D27A7A"},
                  {"bg", "#FFF8EC"},
                  {"weight", 0.35},
                  {"params", {{"spacing", 4}, {"dotSize", 0.6}}}}};

// Member names in iteration order, so a comparison checks their order too. The expected order
// below is not alphabetical, so the Json type keeps insertion order.
std::vector<std::string> keys(const Json& object) {
    std::vector<std::string> out;
    for (const auto& [k, v] : object.items())
        out.push_back(k);
    return out;
}

// Item names in library order, so both content and order are compared.
std::vector<std::string> names(const UserTemplateLibrary& lib) {
    std::vector<std::string> out;
    for (const auto& t : lib.items())
        out.push_back(t.name());
    return out;
}

TEST(UserTemplate, CopiesThePageAsHeldWithoutItsIdOrName) {
    const UserTemplate t = makeUserTemplate("Warm dots", kWarm);
    const std::string id = t.id();
    // A fresh id of eight characters, each a digit or lower-case letter; two saves of one page get
    // different ids (see SaveAppendsAndStoresCompactJson).
    EXPECT_EQ(id.size(), 8u);
    EXPECT_TRUE(std::all_of(id.begin(), id.end(),
                            [](unsigned char c) { return std::isdigit(c) || std::islower(c); }));
    // The page's "id":"p1" and "name":"Warm" are replaced by the new id and the given name; every
    // other member is copied unchanged.
    EXPECT_EQ(t.data, Json::parse(R"({"id":")" + id + R"(","name":"Warm dots","templateId":"dots",
        "params":{"spacing":4,"dotSize":0.6},"color":"#D27A7A","bg":"#FFF8EC","weight":0.35,
        "format":"a4","orientation":"landscape"})"));

    // Members the page lacks stay absent; params become an empty map; a zero weight is kept.
    const UserTemplate sparse =
        makeUserTemplate("s", Page{{{"id", "q"}, {"templateId", "grid"}, {"weight", 0}}});
    // No format, orientation, colour or background appears because the page has none, yet params
    // is added even though the page had no params member.
    EXPECT_EQ(keys(sparse.data),
              (std::vector<std::string>{"id", "name", "templateId", "params", "weight"}));
    EXPECT_EQ(sparse.data["params"], Json::object());
    // A weight of 0 stays present rather than being dropped as if it were unset.
    EXPECT_EQ(sparse.data["weight"], 0);
}

TEST(UserTemplate, ACustomSizeKeepsItsWidthAndHeight) {
    const Page custom = withPaperSize(kWarm, "custom", 180, 240);
    const UserTemplate t = makeUserTemplate("Tall", custom);
    EXPECT_EQ(t.data.at("format"), "custom");
    EXPECT_EQ(t.data.at("width"), 180);
    EXPECT_EQ(t.data.at("height"), 240);
    // Portrait 180 wide by 240 tall becomes 240 by 180 because the record keeps orientation
    // landscape from kWarm.
    EXPECT_EQ(pageSize(Page(t.data)), (PageSize{240, 180}));  // landscape, as the page
    // Applied to an A5 page, the style brings the size; applied to the custom page, a named
    // size's style takes the custom members away.
    const Page applied = withStyle(*makePage("dots"), t);
    // The style carries format, width, height and orientation, so a fresh dots page takes the
    // whole custom size.
    EXPECT_EQ(pageSize(applied), (PageSize{240, 180}));
    // A style made from a fresh page has no width or height, so applying it removes the custom
    // members and the size falls back to 148 by 210.
    const Page back = withStyle(custom, makeUserTemplate("A5", *makePage("dots")));
    EXPECT_FALSE(back.has("width"));
    EXPECT_EQ(pageSize(back), (PageSize{148, 210}));
}

TEST(UserTemplate, NamesAreTrimmedAndNeverEmpty) {
    struct Case {
        const char* given;
        const char* stored;
    };
    // Trimming covers tab, newline, the no-break space U+00A0 and the ideographic space U+3000; a
    // name empty after trimming becomes "Template"; inner runs of spaces stay.
    const Case cases[] = {
        {"  Warm dots  ", "Warm dots"},
        {"   ", "Template"},
        {"", "Template"},
        {"\t\u00A0Mi página\u3000\n", "Mi página"},
        {"a  b", "a  b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeUserTemplate(c.given, kWarm).name(), c.stored) << c.given;
}

TEST(UserTemplateLibrary, LoadsTheRecordsOfTheEntryMovingALegacyOne) {
    using Entry = std::optional<std::string>;
    const std::string two =
        R"([{"templateId":"grid","name":"A"},{"templateId":"dots","name":"B"}])";
    struct Case {
        const char* name;
        Entry current, legacy;
        std::vector<std::string> items;
        Entry currentAfter, legacyAfter;
    };
    // Only objects with a string templateId become items: 5, a record without templateId and one
    // whose templateId is 7 are skipped. Loading never rewrites the current entry, even when it
    // drops elements or is not a list. With only the legacy key, its text moves to the current key
    // and the legacy key is deleted; when both exist, the current one wins and the legacy key is
    // left untouched.
    const Case cases[] = {
        {"mixed elements",
         R"([{"templateId":"grid","name":"A"}, 5, {"name":"B"}])",
         std::nullopt,
         {"A"},
         R"([{"templateId":"grid","name":"A"}, 5, {"name":"B"}])",
         std::nullopt},
        {"odd elements",
         R"([{"templateId":7},null,[],"x",{"templateId":"x","name":"C"}])",
         std::nullopt,
         {"C"},
         R"([{"templateId":7},null,[],"x",{"templateId":"x","name":"C"}])",
         std::nullopt},
        {"an object", "{}", std::nullopt, {}, "{}", std::nullopt},
        {"not JSON", "[{", std::nullopt, {}, "[{", std::nullopt},
        {"legacy only", std::nullopt, two, {"A", "B"}, two, std::nullopt},
        {"both",
         R"([{"templateId":"grid","name":"V"}])",
         two,
         {"V"},
         R"([{"templateId":"grid","name":"V"}])",
         two},
    };
    for (const auto& c : cases) {
        TempDir dir;
        KvStore storage(dir / "storage.db");
        if (c.current) storage.set(kTemplatesKey, *c.current);
        if (c.legacy) storage.set(kLegacyTemplatesKey, *c.legacy);
        const UserTemplateLibrary lib(storage);
        EXPECT_EQ(names(lib), c.items) << c.name;
        EXPECT_EQ(storage.get(kTemplatesKey), c.currentAfter) << c.name;
        EXPECT_EQ(storage.get(kLegacyTemplatesKey), c.legacyAfter) << c.name;
    }
}

TEST(UserTemplateLibrary, AnEntryThatCannotBeReadWholeIsKeptBeforeItIsReplaced) {
    const std::string unreadable = "the saved page styles cannot be read: ";
    struct Case {
        const char* name;
        std::string stored;
        std::vector<std::string> items;
        std::string problem;  // its start
    };
    // Unreadable cases cover a number past double range, 300 levels of nesting, trailing text and
    // a non-list; partly readable lists keep their styles and count the rest, with "entry" and
    // "style" for one element and "entries" and "styles" for more.
    const Case cases[] = {
        {"a number out of range", R"([{"templateId":"grid","weight":1e400}])", {}, unreadable},
        {"nested too deeply", std::string(300, '[') + std::string(300, ']'), {}, unreadable},
        {"text after the list", R"([{"templateId":"grid","name":"A"}] x)", {}, unreadable},
        {"not a list", "{}", {}, unreadable + "they are not a list"},
        {"an element that is not a style",
         R"([{"templateId":"grid","name":"A"},5])",
         {"A"},
         "the saved page styles hold 1 entry that is not a page style"},
        {"elements that are not styles",
         R"([{"name":"B"},{"templateId":"grid","name":"A"},[]])",
         {"A"},
         "the saved page styles hold 2 entries that are not page styles"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        KvStore storage(dir / "storage.db");
        storage.set(kTemplatesKey, c.stored);
        UserTemplateLibrary lib(storage);
        EXPECT_EQ(names(lib), c.items) << c.name;
        // rfind with position 0 is a starts-with test, so only the start of the problem text is
        // fixed.
        EXPECT_EQ(lib.notice().problem.rfind(c.problem, 0), 0u)
            << c.name << ": " << lib.notice().problem;
        EXPECT_EQ(lib.notice().backupKey, "velmo.templates.backup.1") << c.name;
        // A second load of the same text reports the same backup key, so reading again makes no
        // second backup.
        EXPECT_EQ(UserTemplateLibrary(storage).notice(), lib.notice()) << c.name;  // kept once

        // The write replaces the entry with the readable styles plus New, while backup.1 still
        // holds the original text and backup.2 never appears.
        lib.save("New", kWarm);
        auto expected = c.items;
        expected.push_back("New");
        EXPECT_EQ(names(UserTemplateLibrary(storage)), expected) << c.name;
        EXPECT_EQ(storage.get("velmo.templates.backup.1"), c.stored) << c.name;
        EXPECT_EQ(storage.get("velmo.templates.backup.2"), std::nullopt) << c.name;
    }
}

TEST(UserTemplateLibrary, TextThatAnotherCopyStoredSinceLoadingIsKeptToo) {
    TempDir dir;
    KvStore storage(dir / "storage.db");
    UserTemplateLibrary lib(storage);
    // A readable empty storage gives a notice with neither a problem nor a backup key.
    EXPECT_EQ(lib.notice(), StorageNotice{});
    storage.set(kTemplatesKey, "[{");  // written by some other program in between
    // The save checks the current text again before writing over it, so the foreign "[{" goes to
    // backup.1 and is reported even though loading saw nothing wrong.
    lib.save("Warm", kWarm);
    EXPECT_EQ(storage.get("velmo.templates.backup.1"), "[{");
    EXPECT_EQ(lib.notice().backupKey, "velmo.templates.backup.1");
    EXPECT_EQ(names(UserTemplateLibrary(storage)), std::vector<std::string>{"Warm"});
}

TEST(UserTemplateLibrary, ADamagedStorageIsReportedAndNeverWrittenOver) {
    TempDir dir;
    testing::storeWithDamagedEntry(dir / "storage.db", std::string(kTemplatesKey));
    KvStore storage(dir / "storage.db");
    UserTemplateLibrary lib(storage);
    EXPECT_TRUE(lib.items().empty());
    // The problem names the damaged file and the backup key stays empty, because nothing could be
    // read to back up.
    EXPECT_EQ(lib.notice(), (StorageNotice{"cannot read the storage: the file is damaged", ""}));
    lib.save("Warm", kWarm);  // kept in memory
    EXPECT_EQ(names(lib), std::vector<std::string>{"Warm"});
    // append refuses even an empty list here, since the storage cannot be written.
    EXPECT_FALSE(lib.append({}));
    std::string value;
    // The entry still fails to read after the save and the append, so the damaged record was not
    // written over.
    EXPECT_EQ(storage.lookup(kTemplatesKey, value), KvStore::Lookup::Failed);
}

TEST(UserTemplateLibrary, SaveAppendsAndStoresCompactJson) {
    TempDir dir;
    KvStore storage(dir / "storage.db");
    storage.set(kTemplatesKey, R"([{"templateId":"grid","name":"A"}, 5, {"name":"B"}])");
    UserTemplateLibrary lib(storage);
    int notified = 0;
    const Subscription subscription = lib.subscribe([&] { ++notified; });

    ProjectStore project(Project{"p", {kWarm}});
    // Both saves copy the selected page when called; the later setParam on the project does not
    // reach the stored records.
    lib.save("  Warm dots  ", *project.selected());
    lib.save("  Warm dots  ", *project.selected());
    project.setParam("spacing", 9);
    // One notification per save; the setParam call on the project does not reach the library's
    // subscribers.
    EXPECT_EQ(notified, 2);

    ASSERT_EQ(lib.items().size(), 3u);
    const UserTemplate &first = lib.items()[1], &second = lib.items()[2];
    EXPECT_NE(first.id(), second.id());
    Json a = first.data, b = second.data;
    // The comma operator erases the id from both copies so everything else can be compared at
    // once.
    a.erase("id"), b.erase("id");
    EXPECT_EQ(a, b);
    EXPECT_EQ(first.data["params"]["spacing"], 4);  // the later edit of the page is not seen
    // The dropped elements are gone; the kept record keeps its member order.
    EXPECT_EQ(
        storage.get(kTemplatesKey),
        R"([{"templateId":"grid","name":"A"},{"id":")" + first.id() +
            R"(","name":"Warm dots","templateId":"dots","params":{"spacing":4,"dotSize":0.6},)"
            R"("color":"#D27A7A","bg":"#FFF8EC","weight":0.35,"format":"a4","orientation":"landscape"},)"
            R"({"id":")" +
            second.id() +
            R"(","name":"Warm dots","templateId":"dots","params":{"spacing":4,"dotSize":0.6},)"
            R"("color":"#D27A7A","bg":"#FFF8EC","weight":0.35,"format":"a4","orientation":"landscape"}])");
    EXPECT_EQ(names(UserTemplateLibrary(storage)), names(lib));  // as the next start reads it
}

// Loading keeps duplicate ids, so one remove can take out several records.
TEST(UserTemplateLibrary, RemoveTakesEveryRecordWithTheIdAndAlwaysRewrites) {
    TempDir dir;
    KvStore storage(dir / "storage.db");
    storage.set(kTemplatesKey,
                R"([{"id":"x","templateId":"grid"},"junk",)"
                R"({"id":"y","templateId":"dots"},{"id":"x","templateId":"polar"}])");
    UserTemplateLibrary lib(storage);
    int notified = 0;
    const Subscription subscription = lib.subscribe([&] { ++notified; });

    lib.remove("nope");
    // Three items, since "junk" never became one; an unknown id removes nothing and sends no
    // notification.
    EXPECT_EQ(lib.items().size(), 3u);
    EXPECT_EQ(notified, 0);
    // The entry is rewritten anyway, which removes "junk" from storage.
    EXPECT_EQ(storage.get(kTemplatesKey),  // written again, without the dropped element
              R"([{"id":"x","templateId":"grid"},{"id":"y","templateId":"dots"},)"
              R"({"id":"x","templateId":"polar"}])");

    lib.remove("x");
    ASSERT_EQ(lib.items().size(), 1u);
    EXPECT_EQ(lib.items()[0].id(), "y");
    // Both records with id x go in one change, which notifies once.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(storage.get(kTemplatesKey), R"([{"id":"y","templateId":"dots"}])");
}

TEST(UserTemplateLibrary, WorksInMemoryWhenStorageIsUnavailable) {
    TempDir dir;
    // A file of 4096 '!' bytes is not a readable store, so the library starts empty and every
    // write fails.
    writeFile(dir / "storage.db", std::string(4096, '!'));
    KvStore storage(dir / "storage.db");
    UserTemplateLibrary lib(storage);
    EXPECT_TRUE(lib.items().empty());
    lib.save("Warm", kWarm);
    EXPECT_EQ(names(lib), std::vector<std::string>{"Warm"});
    // append reports that nothing reached storage but still adds the style in memory, giving two
    // items.
    EXPECT_FALSE(lib.append({makeUserTemplate("More", kWarm)}));
    EXPECT_EQ(lib.items().size(), 2u);
}

TEST(UserTemplateLibrary, RefusesANameTooLongOrAStylePastTheMost) {
    // kMaxStyleNameLength - 1 ASCII letters plus é, which is two bytes in UTF-8, so the length
    // limit counts characters, not bytes.
    const std::string longest = std::string(kMaxStyleNameLength - 1, 'n') + "\u00E9";  // 200
    struct Case {
        const char* name;
        std::string styleName;
        std::size_t stored;   // styles stored before
        std::string refusal;  // empty: saved
    };
    const Case cases[] = {
        {"200 characters, one of two bytes", longest, 0, ""},
        {"201 characters", longest + "n", 0, "the name is longer than 200 characters"},
        {"white space round it is not counted", "  " + longest + "  ", 0, ""},
        {"the last style the library keeps", "Warm", kMaxStyles - 1, ""},
        {"one past the most", "Warm", kMaxStyles,
         "the library keeps at most 5000 page styles; delete some first"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        KvStore storage(dir / "storage.db");
        // kMaxStyles - 1 or kMaxStyles copies of one record, all sharing an id, as the count limit
        // counts records.
        const std::vector<UserTemplate> filler(c.stored, makeUserTemplate("s", kWarm));
        storage.set(kTemplatesKey, templatesToJson(filler));
        UserTemplateLibrary lib(storage);
        // The entry before the attempt, to show a refusal writes nothing.
        const auto before = storage.get(kTemplatesKey);
        const LibraryWrite w = lib.save(c.styleName, kWarm);
        EXPECT_EQ(w.refused, !c.refusal.empty()) << c.name;
        EXPECT_EQ(w.error, c.refusal) << c.name;
        EXPECT_EQ(w.stored, c.refusal.empty()) << c.name;
        EXPECT_EQ(lib.items().size(), c.stored + (c.refusal.empty() ? 1 : 0)) << c.name;
        if (!c.refusal.empty()) {
            EXPECT_EQ(storage.get(kTemplatesKey), before) << c.name;
            // A refusal is final: it is not kept as a pending write for retry.
            EXPECT_FALSE(lib.pending()) << c.name;  // refused, not waiting
        }
    }
}

TEST(UserTemplate, TheSameStyleIsEveryMemberAlikeButTheId) {
    const UserTemplate a = makeUserTemplate("Warm", kWarm);
    Page cooler = kWarm;
    cooler.set("color", "#2B6CB0");
    struct Case {
        const char* name;
        UserTemplate other;
        bool same;
    };
    const Case cases[] = {
        {"another save of the page", makeUserTemplate("Warm", kWarm), true},
        {"another name", makeUserTemplate("Hot", kWarm), false},
        {"another ink", makeUserTemplate("Warm", cooler), false},
        {"a member more", UserTemplate{[&] {
             Json d = a.data;
             d["extra"] = 1;
             return d;
         }()},
         false},
    };
    for (const auto& c : cases) {
        // Checked both ways round, so the comparison must be symmetric.
        EXPECT_EQ(sameStyle(a, c.other), c.same) << c.name;
        EXPECT_EQ(sameStyle(c.other, a), c.same) << c.name;
    }
}

TEST(UserTemplateLibrary, IsApartFromTheProject) {
    TempDir dir;
    KvStore storage(dir / "storage.db");
    UserTemplateLibrary lib(storage);
    lib.save("Warm", kWarm);
    const auto entry = storage.get(kTemplatesKey);

    // The project starts from whatever autosave the same storage holds, and the autosave writes
    // back to that storage.
    ProjectStore project(startupProject(readAutosave(storage)));
    const Autosave autosave(project, storage);
    project.newProject();
    project.loadProject({"Other", {kWarm}});
    EXPECT_EQ(lib.items().size(), 1u);
    // New and loaded projects leave the styles' entry byte for byte as before.
    EXPECT_EQ(storage.get(kTemplatesKey), entry);
    // The autosave holds only the project's name and pages, with no styles inside.
    EXPECT_EQ(storage.get(kAutosaveKey), projectToJson("Other", {kWarm}));  // no styles inside
}

}  // namespace
}  // namespace velmo
