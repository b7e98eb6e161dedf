#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "game/config/ConfigDatabase.h"
#include "game/config/GameConfig.h"
#include "game/config/SoundConfig.h"
#include "game/foundation/Singleton.h"

// The configuration for the whole run: the game-wide records, and the loaded database that the
// gameplay scenes take their shared gameplay record from.
class ConfigManager : public Singleton<ConfigManager> {
public:
    GameConfig Game;
    SoundConfig Audio;

    // Reads `directory` (data/config) and, on success, takes the result. On failure keeps what it
    // had and returns the one message (already logged).
    bool LoadFrom(const std::filesystem::path& directory, std::string& error);
    // Takes an already loaded database; copies its game-wide records into Game and Audio.
    void Assign(std::shared_ptr<ConfigDatabase> loaded);

    // nullptr until something is loaded or assigned.
    ConfigDatabase* Database() const { return database.get(); }
    GameplayConfig* Gameplay() const { return database ? &database->Gameplay : nullptr; }
    // The name an identifier has in the loaded table; its number when it has none.
    static std::string NameOf(const UniqueGuidRef& identifier);

private:
    std::shared_ptr<ConfigDatabase> database;
};
