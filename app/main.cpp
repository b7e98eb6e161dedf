/*
 * Parses the arguments, then prints the help or runs the game, whose result becomes the exit
 * status.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRun.h"

int main(int argc, char** argv) {
    CommandLine command;
    std::string error;
    // Starting at argv + 1 leaves out the program name.
    if (!CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), command, error)) {
        std::fprintf(stderr, "menagerie: %s\n", error.c_str());
        return 2;
    }
    if (command.help) {
        std::fputs(CommandLine::HelpText(), stdout);
        return 0;
    }
    return RunGame(command);
}
