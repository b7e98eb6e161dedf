/*
 * Saves and loads shared pointers to production records by way of the JSON layer's unique-pointer
 * form. Reading looks at the type tag first: an object whose string tag matches none of the
 * registered kinds is read as the plain base record with a warning, and everything else takes the
 * ordinary tagged path.
 */
#include "game/persistence/ProductionSiteStateData.h"

#include "engine/core/Log.h"

namespace {

using Record = Faunel::Data::ProductionSiteStateData;

// Lends the record to the JSON layer's tagged-pointer writer without taking a share of it.
struct Borrowed {
    void operator()(Record*) const {}
};

}  // namespace

void Json::Adapter<std::shared_ptr<Record>>::Write(const std::shared_ptr<Record>& value,
                                                   Json::Value& out) {
    // The temporary pointer dies with this statement and calls Borrowed, whose empty body leaves
    // the record to its shared owners; a default deleter would free it here.
    out = Json::ToValue(std::unique_ptr<Record, Borrowed>(value.get()));
}

bool Json::Adapter<std::shared_ptr<Record>>::IsKnownTag(std::string_view tag) {
    return []<class... Kinds>(std::tuple<Kinds...>*, std::string_view name) {
        // The null tuple pointer passed in only carries the list of kinds as a type and is never
        // dereferenced.
        return ((Kinds::JsonDiscriminator == name) || ...);
    }(static_cast<Json::Subtypes<Record>::Types*>(nullptr), tag);
}

bool Json::Adapter<std::shared_ptr<Record>>::Read(const Json::Value& in,
                                                  std::shared_ptr<Record>& value,
                                                  std::string& error) {
    if (in.is_object()) {
        const auto tag = in.find(Json::TypeTagKey);
        if (tag != in.end() && tag->is_string() &&
            !IsKnownTag(tag->get_ref<const std::string&>())) {
            auto plain = std::make_shared<Record>();
            // The caller's pointer is assigned only after a successful read, so a failure leaves
            // it as it was.
            if (!Json::FromValue(in, *plain, error)) return false;
            Log::Warning("GameplayData: production record of unknown kind \"" +
                         tag->get_ref<const std::string&>() +
                         "\" read as a plain production record");
            value = std::move(plain);
            return true;
        }
    }
    std::unique_ptr<Record> owned;
    if (!Json::FromValue(in, owned, error)) return false;
    value = std::move(owned);
    return true;
}
