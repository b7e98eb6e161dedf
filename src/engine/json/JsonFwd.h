#pragma once

#include <nlohmann/json_fwd.hpp>

// The JSON value type by name only, for headers that pass it around without reading it.
namespace Json {
using Value = nlohmann::ordered_json;
}
