/*
 * Builds a ConfigDatabase from a folder of JSON files by running a fixed series of steps. A step
 * parses its file and passes the tree to a ConfigReader that points at the tables filled by
 * earlier steps, so identifiers and upgrade tracks have to be read before the records that refer
 * to them by name. The ReadRecord overloads describe the records and add the rules that span
 * several fields, such as unique types and an unlock order without cycles. The first failure puts
 * its text into the loader's message and ends the run. The loader is copyable in mid-load, which
 * is what the public Steps wrapper builds on.
 */
#include "game/config/ConfigLoader.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

#include "game/config/ConfigReader.h"
#include "game/config/ConfigText.h"
#include "game/config/GameplayRecordReaders.h"

namespace fs = std::filesystem;
using nlohmann::json;

// Declared ahead of the definitions so that the reader of an outer record can use the reader of
// its nested records whatever order they are defined in.
void ReadRecord(RecordReader& rec, GameConfig& out);
void ReadRecord(RecordReader& rec, Sfx& out);
void ReadRecord(RecordReader& rec, Bgm& out);
void ReadRecord(RecordReader& rec, SoundConfig& out);
void ReadRecord(RecordReader& rec, IntUpgradeEntry& out);
void ReadRecord(RecordReader& rec, FloatUpgradeEntry& out);
void ReadRecord(RecordReader& rec, BuffConfig& out);
void ReadRecord(RecordReader& rec, BuffConfigGroup& out);
void ReadRecord(RecordReader& rec, UnlockEntry& out);
void ReadRecord(RecordReader& rec, UnlockGraph& out);

void ReadRecord(RecordReader& rec, GameConfig& out) {
    rec.Optional("MaxOfflineRemindMinute", out.MaxOfflineRemindMinute);
    rec.Optional("DefaultInterAdsShowInterval", out.DefaultInterAdsShowInterval);
}

void ReadRecord(RecordReader& rec, Sfx& out) {
    rec.Required("m_typeSound", out.m_typeSound);
    rec.Optional("m_audioClip", out.m_audioClip);
}

void ReadRecord(RecordReader& rec, Bgm& out) {
    rec.Required("name", out.name);
    rec.Optional("track", out.track);
}

void ReadRecord(RecordReader& rec, SoundConfig& out) {
    rec.Optional("VolumeSFX", out.VolumeSFX);
    rec.Optional("VolumeBGM", out.VolumeBGM);
    rec.Optional("ListSfx", out.ListSfx);
    rec.Optional("ListBgm", out.ListBgm);
    // After a failed read the lists may be incomplete, and the reader keeps its first message
    // anyway, so comparing them would gain nothing.
    if (!rec.Ok()) return;
    // Compares each clip with the ones before it, so the later of two equals is reported and the
    // earlier is named as the first. With types A, B, A the match is found at i = 2, j = 0, and
    // the message points at ListSfx[2].
    for (size_t i = 0; i < out.ListSfx.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (out.ListSfx[j].m_typeSound == out.ListSfx[i].m_typeSound) {
                // The path begins at ListSfx without a prefix because this record is the root of
                // its file and is read with an empty path. Nested inside another record it would
                // need rec.PathOf, as in CheckNoCycle.
                rec.Reader().Fail(FieldPath(IndexPath("ListSfx", i), "m_typeSound"),
                                  "a second clip for " +
                                      std::string(EnumToString(out.ListSfx[i].m_typeSound)) +
                                      " (the first is " + IndexPath("ListSfx", j) + ")");
                return;
            }
}

void ReadRecord(RecordReader& rec, IntUpgradeEntry& out) {
    rec.Required("Value", out.Value);
    rec.Optional("Price", out.Price);
    // Zero is an accepted price. If a read above has already failed, the check does nothing and
    // the earlier message stays.
    CheckAtLeast(rec, "Price", out.Price, 0);
}

void ReadRecord(RecordReader& rec, FloatUpgradeEntry& out) {
    rec.Required("Value", out.Value);
    rec.Optional("Price", out.Price);
    CheckAtLeast(rec, "Price", out.Price, 0);
}

void ReadRecord(RecordReader& rec, BuffConfig& out) {
    rec.Required("Type", out.Type);
    rec.OptionalIcon("Icon", out.Icon);
    rec.Optional("RequiredUnlockProgressLevel", out.RequiredUnlockProgressLevel);
    rec.Optional("SpawnProbability", out.SpawnProbability);
    rec.Optional("ExpireDuration", out.ExpireDuration);
    rec.Optional("Duration", out.Duration);
    CheckNotNegative(rec, "SpawnProbability", out.SpawnProbability);
    CheckNotNegative(rec, "ExpireDuration", out.ExpireDuration);
    CheckNotNegative(rec, "Duration", out.Duration);
}

void ReadRecord(RecordReader& rec, BuffConfigGroup& out) {
    rec.Required("BuffConfigs", out.BuffConfigs);
    rec.Optional("BuffSpawnProgressLevel", out.BuffSpawnProgressLevel);
    rec.Optional("BuffSpawnInterval", out.BuffSpawnInterval);
    rec.Optional("VisitorSpawnDurationMinMax", out.VisitorSpawnDurationMinMax);
    rec.Optional("IncomeMultiplier", out.IncomeMultiplier);
    CheckNotNegative(rec, "BuffSpawnInterval", out.BuffSpawnInterval);
    // Looks at the minimum alone; reading the pair has already refused a maximum below it, so both
    // ends are positive once this passes.
    CheckPairPositive(rec, "VisitorSpawnDurationMinMax", out.VisitorSpawnDurationMinMax);
    if (!rec.Ok()) return;
    // Same pairwise search as for the sound clips: the later record of a type is the one reported.
    // Together with the loop over the enum names below, it leaves one record for each named kind.
    for (size_t i = 0; i < out.BuffConfigs.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (out.BuffConfigs[j].Type == out.BuffConfigs[i].Type) {
                rec.Reader().Fail(FieldPath(IndexPath("BuffConfigs", i), "Type"),
                                  "a second record of buff type " +
                                      std::string(EnumToString(out.BuffConfigs[i].Type)) +
                                      " (the first is " + IndexPath("BuffConfigs", j) + ")");
                return;
            }
    // The manager offers each kind; a kind without a record would have no offer data.
    for (const auto& kind : EnumNames<BuffType>::Entries)
        if (!out.GetItem(kind.Value)) {
            rec.Fail("BuffConfigs", "no record of buff type " + std::string(kind.Name));
            return;
        }
}

void ReadRecord(RecordReader& rec, UnlockEntry& out) {
    rec.Required("ID", out.ID);
    rec.Optional("Prerequisites", out.Prerequisites);
    if (!rec.Ok()) return;
    // Compares identifier values, not names. Catching an entry that needs itself here gives a
    // message about that one entry, before the whole graph is searched for longer cycles.
    for (const auto& prerequisite : out.Prerequisites)
        if (prerequisite.Value == out.ID.Value) {
            rec.Fail("Prerequisites", "'" + out.ID.FriendlyName + "' lists itself");
            return;
        }
}

namespace {
// The unlock order must be one: a cycle leaves every thing on it waiting for the others.
bool CheckNoCycle(RecordReader& rec, const UnlockGraph& graph) {
    // Prerequisites by identifier value; entries that repeat an ID have their lists joined. The
    // pointers lead into the graph, which must stay unchanged while the check runs.
    std::map<int32_t, std::vector<const UniqueGuidRef*>> needs;
    // Where to point the error message. emplace keeps the index already stored, so a repeated ID
    // is reported at its first entry.
    std::map<int32_t, size_t> firstEntry;
    for (size_t i = 0; i < graph.unlockEntries.size(); ++i) {
        const UnlockEntry& entry = graph.unlockEntries[i];
        firstEntry.emplace(entry.ID.Value.value, i);
        for (const auto& prerequisite : entry.Prerequisites)
            needs[entry.ID.Value.value].push_back(&prerequisite);
    }
    // Open means the identifier is on the trail being followed now, Done that everything it needs
    // was explored without a cycle. An identifier missing from the map has not been reached yet.
    enum class Mark { Open, Done };
    std::map<int32_t, Mark> marks;
    std::vector<const UniqueGuidRef*> trail;
    // Depth-first walk along the prerequisites; a std::function because the lambda has to call
    // itself. If A needs B and B needs A, visit(A) and visit(B) mark both Open, the trail is A, B,
    // and the second visit(A) finds its mark Open. The message then reads 'A' needs 'B' needs 'A'.
    std::function<bool(const UniqueGuidRef&)> visit = [&](const UniqueGuidRef& id) {
        // The iterator is used again after the recursion has added more marks, which works because
        // inserting into a std::map leaves existing iterators valid.
        const auto [mark, fresh] = marks.emplace(id.Value.value, Mark::Open);
        if (!fresh) {
            // Reached a second time by another route, which is allowed: two things may share a
            // prerequisite.
            if (mark->second == Mark::Done) return true;
            std::string cycle;
            // The trail may lead into the cycle from outside. With X needs A, A needs B, B needs A
            // the trail is X, A, B, and starting at A keeps X out of the message.
            auto from = std::find_if(trail.begin(), trail.end(), [&](const UniqueGuidRef* t) {
                return t->Value.value == id.Value.value;
            });
            for (auto at = from; at != trail.end(); ++at)
                cycle += "'" + (*at)->FriendlyName + "' needs ";
            cycle += "'" + id.FriendlyName + "'";
            // at() finds the identifier: it is on a cycle, so it has prerequisites, and those come
            // from an entry of its own.
            return rec.Reader().Fail(
                FieldPath(IndexPath(rec.PathOf("unlockEntries"), firstEntry.at(id.Value.value)),
                          "Prerequisites"),
                "a cycle in the unlock order: " + cycle);
        }
        trail.push_back(&id);
        // The index operator adds an empty list for a prerequisite that has no entry, which then
        // simply counts as Done. Adding to the map during the recursion does not disturb the list
        // being walked here. A failure leaves the trail unpopped, as the whole check ends with it.
        for (const UniqueGuidRef* prerequisite : needs[id.Value.value])
            if (!visit(*prerequisite)) return false;
        trail.pop_back();
        mark->second = Mark::Done;
        return true;
    };
    // Every entry serves as a starting point because the graph may fall into separate parts. Those
    // already reached from an earlier entry are Done and return at once.
    for (const auto& entry : graph.unlockEntries)
        if (!visit(entry.ID)) return false;
    return true;
}
}  // namespace

void ReadRecord(RecordReader& rec, UnlockGraph& out) {
    rec.Optional("unlockEntries", out.unlockEntries);
    // The result can be dropped because the failure is recorded in the reader, and ReadParsed asks
    // the reader's Ok() after the read.
    if (rec.Ok()) CheckNoCycle(rec, out);
}

// The load itself, one step at a time (ConfigLoader::Steps); LoadDirectory runs every step.
class DirectoryLoader {
public:
    using Step = ConfigLoader::Steps::Step;

    // An empty templates path turns the check of template names off.
    DirectoryLoader(const fs::path& dir, const fs::path& templates)
        : directory(dir), templatesDirectory(templates) {}

    // Runs the steps from next up to, but not including, last. RunTo(Upgrades) on a new loader
    // runs Names and Identifiers and leaves next at Upgrades; a target that is not ahead of next
    // runs nothing. On a failure next stays at the step that failed, with whatever that step had
    // already stored.
    bool RunTo(Step last, std::string& error) {
        for (; next < last; next = static_cast<Step>(next + 1))
            if (!RunStep(next)) return Stop(error);
        return true;
    }

    bool Finish(ConfigDatabase& out, std::string& error) {
        const bool loaded = RunTo(Step::Done, error);
        // The database is moved out after a failure too, so the caller gets the partial result and
        // this object has nothing left to continue from.
        out = std::move(db);
        // Initialized where the caller keeps it, as a whole load always was.
        if (loaded) out.Gameplay.Initialize();
        return loaded;
    }

    // Must be called before copying if the copies are to share the store, since a copy takes over
    // the pointer as it is at that moment. A second call keeps what was collected. Nothing locks
    // the map, so loaders sharing it should not run at the same time on different threads.
    void KeepParsed() {
        if (!parsed) parsed = std::make_shared<std::map<std::string, ParsedText>>();
    }

private:
    // The order of the steps carries dependencies: Upgrades looks up identifiers and icons, later
    // files may name upgrade tables, and Progress compares its zone graph with the zones that the
    // Zones step stored. A new step belongs after the ones whose tables it uses.
    bool RunStep(Step step) {
        switch (step) {
            case Step::Names:
                return CollectTemplateNames() && CollectIconNames();
            case Step::Identifiers:
                return LoadFile(
                    ConfigLoader::IdentifiersFile,
                    [&](ConfigReader& r, const json& root) { return ReadIdentifiers(r, root); });
            case Step::Upgrades:
                return LoadFile(ConfigLoader::UpgradesFile, [&](ConfigReader& r, const json& root) {
                    return ReadUpgrades(r, root);
                });
            case Step::Game:
                return LoadFile(ConfigLoader::GameFile, [&](ConfigReader& r, const json& root) {
                    // The empty path stands for the root of the file, so messages start directly
                    // with the field name.
                    return ReadValue(r, root, "", db.Game);
                });
            case Step::Sound:
                return LoadFile(ConfigLoader::SoundFile, [&](ConfigReader& r, const json& root) {
                    return ReadValue(r, root, "", db.Audio);
                });
            case Step::Gameplay:
                return LoadFile(ConfigLoader::GameplayFile, [&](ConfigReader& r, const json& root) {
                    return ReadGameplayFile(r, root, db.Gameplay);
                });
            case Step::Buffs:
                return LoadFile(ConfigLoader::BuffsFile, [&](ConfigReader& r, const json& root) {
                    // Fills a part of the gameplay record that the Gameplay step read into,
                    // instead of a separate member of the database.
                    return ReadValue(r, root, "", db.Gameplay.Buff);
                });
            case Step::Zones:
                return LoadZones();
            case Step::Progress:
                return LoadFile(ConfigLoader::ProgressFile, [&](ConfigReader& r, const json& root) {
                    return ReadProgress(r, root);
                });
            // RunTo stops short of its target, so Done marks the end and has no work of its own.
            case Step::Done:
                break;
        }
        return true;
    }

    // The caller reports the message; logging it here as well printed every error twice.
    bool Stop(std::string& error) {
        error = message;
        return false;
    }

    // The parsed file, or null with the message set. Kept trees are taken again while the text
    // is the same, which gives the very tree a parse would.
    const json* Parse(const std::string& name, json& holder) {
        // The pointer returned leads either into holder or into the kept store, so the caller has
        // to keep holder alive for as long as it uses the tree.
        std::string text;
        if (!ConfigText::Read(directory / name, name, text, message)) return nullptr;
        if (!parsed) return ConfigText::Parse(text, name, holder, message) ? &holder : nullptr;
        const auto kept = parsed->find(name);
        // The text is compared in full, so a changed file is parsed anew even though its name is
        // known.
        if (kept != parsed->end() && kept->second.Text == text) return &kept->second.Tree;
        if (!ConfigText::Parse(text, name, holder, message)) return nullptr;
        // Only the first text of each file is kept: the one a caller's changes are made to.
        if (kept != parsed->end()) return &holder;
        // Reached after a successful parse, so broken text is not stored. Entries are not replaced
        // later, and a std::map does not move its elements, so a pointer to a kept tree stays good
        // while further files are added.
        ParsedText& keep = (*parsed)[name];
        keep.Text = std::move(text);
        keep.Tree = std::move(holder);
        return &keep.Tree;
    }

    template <class ReadFn>
    bool LoadFile(const std::string& name, ReadFn read) {
        // Lives until the read is over, since root may point at it. A null root means that Parse
        // has already set the message.
        json holder;
        const json* root = Parse(name, holder);
        return root && ReadParsed(name, *root, read);
    }

    template <class ReadFn>
    bool ReadParsed(const std::string& name, const json& root, ReadFn read) {
        ConfigReader reader(name);
        // The pointers are set anew for each file and lead into this object, so a copied loader
        // looks names up in its own tables and not in those of the original.
        reader.Identifiers = &db.Identifiers;
        reader.Upgrades = &upgrades;
        // Null switches the check off. An empty set would do the opposite and refuse every
        // template name that is not blank.
        reader.Templates = templatesDirectory.empty() ? nullptr : &templateNames;
        // A flag, not the emptiness of the set, decides: an icons.json without entries is still a
        // list to check against.
        reader.Icons = haveIcons ? &iconNames : nullptr;
        // Both conditions count. A read can return true with an error recorded, as when a dropped
        // check result failed, or return false without one, which gets the general message below.
        if (read(reader, root) && reader.Ok()) return true;
        message = reader.Ok() ? name + ": could not be read" : reader.Error();
        return false;
    }

    bool CollectTemplateNames() {
        if (templatesDirectory.empty()) return true;
        std::error_code ec;
        // The error_code overloads report trouble without throwing. An error ends the loop just as
        // the last file does, so ec is looked at afterwards to tell the two apart.
        for (fs::recursive_directory_iterator it(templatesDirectory, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->path().extension() == ".json" && it->is_regular_file(ec))
                templateNames.insert(fs::relative(it->path(), templatesDirectory)
                                         .replace_extension()
                                         .generic_string());
        if (!ec) return true;
        message = templatesDirectory.string() + ": the templates folder cannot be read (" +
                  ec.message() + ")";
        return false;
    }

    // Without icons.json (a folder made for a test) icon names are not checked.
    bool CollectIconNames() {
        std::error_code ec;
        if (!fs::exists(directory / ConfigLoader::IconsFile, ec)) return true;
        json holder;
        const json* parsedIcons = Parse(ConfigLoader::IconsFile, holder);
        if (!parsedIcons) return false;
        const json& root = *parsedIcons;
        if (!root.is_object()) {
            message = std::string(ConfigLoader::IconsFile) +
                      ": expected an object of icon names and their glyphs, got " +
                      DescribeJsonType(root);
            return false;
        }
        for (const auto& [name, glyph] : root.items()) {
            // Glyphs are checked for their type but not stored; the names are all that the loader
            // needs.
            if (!glyph.is_string()) {
                message = std::string(ConfigLoader::IconsFile) + ": " + name +
                          ": expected a string, got " + DescribeJsonType(glyph);
                return false;
            }
            iconNames.insert(name);
        }
        // Set after the whole file has passed, and read by ReadParsed to decide whether icon names
        // are checked.
        haveIcons = true;
        return true;
    }

    // Fills the table through which later files turn identifier names into references.
    bool ReadIdentifiers(ConfigReader& reader, const json& root) {
        RecordReader rec(reader, root, "");
        const json* list = rec.Get("Identifiers");
        // A root that is not an object has already failed in the RecordReader constructor; without
        // this line a missing list and a wrong root would look alike here.
        if (!rec.Ok()) return false;
        if (!list) return rec.Fail("Identifiers", "required field is missing");
        if (!list->is_array())
            return reader.Fail("Identifiers", "expected an array, got " + DescribeJsonType(*list));
        for (size_t i = 0; i < list->size(); ++i) {
            RecordReader entry(reader, (*list)[i], IndexPath("Identifiers", i));
            std::string name;
            int value = 0;
            entry.Required("Name", name);
            entry.Required("Value", value);
            if (!entry.Ok()) return false;
            std::string reason;
            // The field blamed depends on the wording of the reason: one containing "name" is
            // reported under Name, anything else under Value. Changing those texts in Add can
            // therefore change the path in the message.
            if (!db.Identifiers.Add(name, value, &reason))
                return entry.Fail(reason.find("name") != std::string::npos ? "Name" : "Value",
                                  reason);
            // Warns about keys not asked for so far, so it has to follow the last read of the
            // entry.
            entry.Finish();
        }
        rec.Finish();
        return true;
    }

    bool ReadUpgrades(ConfigReader& reader, const json& root) {
        RecordReader rec(reader, root, "");
        const json* list = rec.Get("UpgradeTables");
        if (!rec.Ok()) return false;
        if (!list) return rec.Fail("UpgradeTables", "required field is missing");
        if (!list->is_array())
            return reader.Fail("UpgradeTables",
                               "expected an array, got " + DescribeJsonType(*list));
        for (size_t i = 0; i < list->size(); ++i) {
            RecordReader table(reader, (*list)[i], IndexPath("UpgradeTables", i));
            if (!table.Ok() || !ReadUpgradeTable(table)) return false;
            table.Finish();
        }
        rec.Finish();
        return true;
    }

    // Reads one table into a track of the kind it names and files it under its name. ReadValue for
    // upgrade fields later finds it there and checks that the kind is the one the field needs.
    bool ReadUpgradeTable(RecordReader& rec) {
        std::string name, kind;
        rec.Required("Name", name);
        rec.Required("kind", kind);
        if (!rec.Ok()) return false;
        // Without this the emplace at the end would silently keep the first table of that name.
        if (upgrades.contains(name))
            return rec.Fail("Name", "a second upgrade table '" + name + "'");
        std::shared_ptr<UpgradeConfig> track;
        if (kind == "IntUpgrade") {
            auto t = std::make_shared<IntUpgradeConfig>();
            std::vector<IntUpgradeEntry> entries;
            if (!rec.Required("entries", entries)) return false;
            t->SetEntries(std::move(entries));
            track = t;
        } else if (kind == "FloatUpgrade") {
            auto t = std::make_shared<FloatUpgradeConfig>();
            std::vector<FloatUpgradeEntry> entries;
            if (!rec.Required("entries", entries)) return false;
            t->SetEntries(std::move(entries));
            track = t;
        } else {
            return rec.Fail("kind",
                            "unknown record kind '" + kind + "' (one of IntUpgrade, FloatUpgrade)");
        }
        // From here on the track has at least one entry, so the highest level, EntryCount() - 1,
        // is 0 or more.
        if (track->EntryCount() == 0) return rec.Fail("entries", "a track needs at least level 0");
        std::string icon, owner, stats, unit, analyticID;
        std::vector<UniqueGuidRef> unlockIDs;
        std::vector<int> zoneCaps;
        rec.OptionalIcon("icon", icon);
        rec.Optional("ownerName", owner);
        rec.Optional("statsName", stats);
        rec.Optional("statsUnit", unit);
        rec.Optional("analyticFriendlyID", analyticID);
        rec.Optional("upgradeUnlockIDs", unlockIDs);
        rec.Optional("maxUpgradeLevelForZoneProgress", zoneCaps);
        if (!rec.Ok()) return false;
        // Caps are levels, counted from 0. A track of 5 entries has levels 0..4, so a cap of 4
        // passes and a cap of 5 is refused.
        for (size_t z = 0; z < zoneCaps.size(); ++z)
            if (zoneCaps[z] < 0 || zoneCaps[z] >= track->EntryCount())
                return rec.Reader().Fail(IndexPath(rec.PathOf("maxUpgradeLevelForZoneProgress"), z),
                                         "level " + std::to_string(zoneCaps[z]) +
                                             " is outside the track's levels 0.." +
                                             std::to_string(track->EntryCount() - 1));
        track->SetDisplay(std::move(icon), std::move(owner), std::move(stats), std::move(unit),
                          std::move(analyticID));
        track->SetUpgradeUnlockIDs(std::move(unlockIDs));
        track->SetMaxUpgradeLevelForZoneProgress(std::move(zoneCaps));
        // Comes last, so a table that failed part of the way cannot be found by name.
        upgrades.emplace(name, std::move(track));
        return true;
    }

    bool LoadZones() {
        const std::string dirName = ConfigLoader::ZonesDirectory;
        std::error_code ec;
        std::vector<std::string> names;
        // Looks at the files directly in the folder, not in subfolders. A missing folder sets ec
        // and is reported like an empty one.
        for (const auto& entry : fs::directory_iterator(directory / dirName, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                names.push_back(dirName + "/" + entry.path().filename().string());
        if (ec || names.empty()) {
            message = dirName + "/: no zone files (one <zone>.json per zone)";
            return false;
        }
        // Read in zone order, so that records of zone 0 come first in the shared arrays.
        std::vector<json> holders(names.size());
        std::vector<std::pair<int, std::pair<std::string, const json*>>> files;
        for (size_t i = 0; i < names.size(); ++i) {
            const json* root = Parse(names[i], holders[i]);
            if (!root) return false;
            // A file whose Zone is missing or not an integer is not refused here. It gets order
            // -1, sorts to the front and goes through the normal read.
            const auto zone = root->is_object() ? root->find("Zone") : root->end();
            const int order =
                zone != root->end() && zone->is_number_integer() ? zone->get<int>() : -1;
            files.push_back({order, {names[i], root}});
        }
        // Directory listings come in no promised order. Files for zones 2, 0, 1 are read as 0, 1,
        // 2, and files with the same number keep the order in which they were listed.
        std::stable_sort(files.begin(), files.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Shared by all the zone files, so the content they give for a zone is gathered before it
        // goes into the database.
        ZoneMergeState state;
        for (const auto& [order, file] : files)
            if (!ReadParsed(file.first, *file.second, [&](ConfigReader& r, const json& root) {
                    return ReadZoneFile(r, root, db, state);
                }))
                return false;
        int expected = 0;
        // Counts along with the zones, which have to come in ascending order for this to work.
        // With zones 0, 1 and 3, expected is 2 when zone 3 comes up, and the message names 2 as
        // the missing one.
        for (auto& [zone, content] : state.Zones) {
            if (zone != expected) {
                message = content.File + ": Zone: zone " + std::to_string(zone) +
                          " given, but no file gives zone " + std::to_string(expected) +
                          " (zones are numbered 0, 1, 2, ... without gaps)";
                return false;
            }
            ++expected;
            // One push per zone into each of the three lists keeps them in step, so the same
            // position means the same zone in all of them.
            db.Gameplay.ZoneConfigs.push_back(std::move(content.Config));
            db.Gameplay.Site.StaffSiteConfigsByZone.push_back(std::move(content.StaffSites));
            db.Gameplay.Staff.UpgradeConfigsByZone.push_back(std::move(content.StaffUpgrades));
        }
        return true;
    }

    bool ReadProgress(ConfigReader& reader, const json& root) {
        RecordReader rec(reader, root, "");
        if (!rec.Ok()) return false;
        auto& progress = db.Gameplay.ProgressUnlockConfig;
        const json* list = rec.Get("ProgressUnlockEntries");
        if (!list) return rec.Fail("ProgressUnlockEntries", "required field is missing");
        if (!list->is_array())
            return reader.Fail("ProgressUnlockEntries",
                               "expected an array, got " + DescribeJsonType(*list));
        // Index of the first entry for each identifier value, kept so that a duplicate can name
        // it.
        std::map<int32_t, size_t> seen;
        for (size_t i = 0; i < list->size(); ++i) {
            RecordReader entry(reader, (*list)[i], IndexPath("ProgressUnlockEntries", i));
            ProgressUnlockEntry e;
            entry.Required("ID", e.ID);
            entry.Required("RequiredProgressLevel", e.ProgressUnlockInfo.RequiredProgressLevel);
            entry.Optional("CanUpdateProgress", e.ProgressUnlockInfo.CanUpdateProgress);
            CheckAtLeast(entry, "RequiredProgressLevel", e.ProgressUnlockInfo.RequiredProgressLevel,
                         0);
            if (!entry.Ok()) return false;
            // When the value is already present emplace changes nothing and returns the element
            // stored before, which supplies the index of the first entry.
            if (auto [first, added] = seen.emplace(e.ID.Value.value, i); !added)
                return entry.Fail("ID", "a second entry for identifier '" + e.ID.FriendlyName +
                                            "' (the first is " +
                                            IndexPath("ProgressUnlockEntries", first->second) +
                                            ")");
            entry.Finish();
            progress.ProgressUnlockEntries.push_back(std::move(e));
        }
        rec.Optional("GeneralGraph", progress.GeneralGraph);
        rec.Optional("ZoneUnlockDependencyGraph", progress.ZoneUnlockDependencyGraph);
        // The zone check runs on a graph that was read completely and has no cycle; after an error
        // it is skipped.
        if (!rec.Ok() || !CheckZonesHaveFiles(reader, progress.ZoneUnlockDependencyGraph))
            return false;
        rec.Finish();
        return true;
    }

    // A zone in the unlock order without its file would be played as if it did not exist.
    bool CheckZonesHaveFiles(ConfigReader& reader, const UnlockGraph& graph) {
        // Filled by the Zones step, which is why Progress runs after it.
        const auto& zones = db.Gameplay.ZoneConfigs;
        const auto check = [&](const UniqueGuidRef& id, const std::string& path) {
            if (std::any_of(zones.begin(), zones.end(), [&](const ZoneConfig& z) {
                    return z.ID.Value.value == id.Value.value;
                }))
                return true;
            return reader.Fail(path, "no file in " + std::string(ConfigLoader::ZonesDirectory) +
                                         "/ gives the zone '" + id.FriendlyName + "'");
        };
        // Prerequisites are checked as well as the entries themselves, each with its own path,
        // such as ZoneUnlockDependencyGraph.unlockEntries[2].Prerequisites[0].
        for (size_t i = 0; i < graph.unlockEntries.size(); ++i) {
            const UnlockEntry& entry = graph.unlockEntries[i];
            const std::string path = IndexPath("ZoneUnlockDependencyGraph.unlockEntries", i);
            if (!check(entry.ID, FieldPath(path, "ID"))) return false;
            for (size_t p = 0; p < entry.Prerequisites.size(); ++p)
                if (!check(entry.Prerequisites[p], IndexPath(FieldPath(path, "Prerequisites"), p)))
                    return false;
        }
        return true;
    }

    // A file's exact text with the tree parsed from it; the two have to stay a matching pair, as
    // equal text is taken as proof that the tree fits.
    struct ParsedText {
        std::string Text;
        json Tree;
    };

    fs::path directory;
    fs::path templatesDirectory;
    // The first step not run yet. It is copied with the loader, so a copy goes on from the same
    // place.
    Step next = Step::Names;
    ConfigDatabase db;
    // Shared by the copies of one Steps, as their files are the same.
    std::shared_ptr<std::map<std::string, ParsedText>> parsed;
    ConfigReader::Names templateNames;
    ConfigReader::Names iconNames;
    bool haveIcons = false;
    // Needed during the load alone: ReadTrack copies a track into the record that names it. Copies
    // of a loader share the track objects, so a track must not be changed once it is in here.
    ConfigReader::UpgradeTables upgrades;
    // Text of the failure, set by the step that failed and handed to the caller by Stop.
    std::string message;
};

ConfigLoader::Steps::Steps(const fs::path& directory, const fs::path& templates)
    : loader(std::make_unique<DirectoryLoader>(directory, templates)) {}

// Copies the database, names and position, so the two objects load on independently. The store of
// parsed files is the exception and stays shared.
ConfigLoader::Steps::Steps(const Steps& other)
    : loader(std::make_unique<DirectoryLoader>(*other.loader)) {}

ConfigLoader::Steps& ConfigLoader::Steps::operator=(const Steps& other) {
    if (this != &other) *loader = *other.loader;
    return *this;
}

// Defined here because the header merely declares DirectoryLoader, and unique_ptr needs the
// complete type to delete it.
ConfigLoader::Steps::~Steps() = default;

void ConfigLoader::Steps::KeepParsed() { loader->KeepParsed(); }

bool ConfigLoader::Steps::RunTo(Step step, std::string& error) {
    return loader->RunTo(step, error);
}

bool ConfigLoader::Steps::Finish(ConfigDatabase& out, std::string& error) {
    return loader->Finish(out, error);
}

bool ConfigLoader::LoadDirectory(const fs::path& directory, ConfigDatabase& out, std::string& error,
                                 const fs::path& templates) {
    error.clear();
    // Clears the caller's database first, so nothing from an earlier load survives even when the
    // folder is missing.
    out = ConfigDatabase{};
    if (std::error_code ec; !fs::is_directory(directory, ec)) {
        error = directory.string() + ": the configuration folder is missing";
        return false;
    }
    return Steps(directory, templates).Finish(out, error);
}
