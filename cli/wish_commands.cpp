// Time and room wishes (不排时间) of one teacher, class, room or task, and a task's fewest days.
#include <iostream>
#include <map>

#include "business/wishes.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "db/schema.h"

namespace cli {

namespace {

// "一12D,一12S" → the words between commas, blanks around them dropped.
std::vector<std::string> listOf(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    // The loop runs once past the last comma, so a trailing or doubled comma yields an empty word,
    // which is dropped; an empty text returns no words.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        // For a word of blanks only, find_first_not_of gives npos and the whole word is erased;
        // the next erase then starts at npos + 1, which wraps to 0, so the word stays empty.
        word.erase(0, word.find_first_not_of(' '));
        word.erase(word.find_last_not_of(' ') + 1);
        if (!word.empty()) words.push_back(word);
        start = end + 1;
    }
    return words;
}

void printLine(const std::string& title, const std::vector<std::string>& names) {
    std::cout << title << ":";
    for (const auto& name : names) std::cout << ' ' << name;
    std::cout << '\n';
}

}  // namespace

int wishCommand(const Args& args) {
    // The file must come first, since args[0] is read below as the database path.
    if (args.empty()) throw UsageError{"wish takes a file"};
    const Options options(args, {"--list"});
    if (!options.positional.empty()) throw UsageError{"unexpected: " + options.positional.front()};
    const std::pair<const char*, business::WishOwner> owners[] = {{"--teacher", business::WishOwner::Teacher},
                                                                  {"--class", business::WishOwner::Class},
                                                                  {"--room", business::WishOwner::Room},
                                                                  {"--task", business::WishOwner::Task}};
    // Exactly one owner option is allowed: a second one throws as soon as it is seen, and none at
    // all throws after the loop.
    const std::pair<const char*, business::WishOwner>* chosen = nullptr;
    for (const auto& owner : owners)
        if (options.has(owner.first)) {
            if (chosen) throw UsageError{"name one teacher, class, room or task"};
            chosen = &owner;
        }
    if (!chosen) throw UsageError{"name one teacher, class, room or task"};
    const bool task = chosen->second == business::WishOwner::Task;
    // Room wishes and a fewest-days count belong only to a task, so these options are refused for
    // a teacher, class or room.
    for (const char* taskOnly : {"--forbid-rooms", "--allow-rooms", "--min-days"})
        if (!task && options.has(taskOnly)) throw UsageError{std::string(taskOnly) + " is for a task"};

    db::Connection connection;
    openFile(connection, args[0]);
    business::TWishStore store(connection);
    const std::string owner = store.OwnerCode(chosen->second, options.value(chosen->first));
    // Every name is checked before anything is written.
    auto periods = [&](const char* option) {
        std::vector<std::string> codes;
        if (options.has(option))
            for (const auto& name : listOf(options.value(option))) codes.push_back(store.PeriodCode(name));
        return codes;
    };
    auto rooms = [&](const char* option) {
        std::vector<std::string> codes;
        if (options.has(option))
            for (const auto& name : listOf(options.value(option))) codes.push_back(store.RoomCode(name));
        return codes;
    };
    // Names given with --set become forbidden periods and names given with --clear become allowed
    // again; all are turned into codes here, so an unknown name stops the command before any
    // write.
    const auto forbid = periods("--set"), allow = periods("--clear");
    const auto forbidRooms = rooms("--forbid-rooms"), allowRooms = rooms("--allow-rooms");
    // The 0 is only a placeholder, since the count is written only when --min-days was given.
    const int minimumDays = options.has("--min-days") ? options.number("--min-days") : 0;

    store.Forbid(chosen->second, owner, forbid);
    store.Allow(chosen->second, owner, allow);
    if (task) {
        store.ForbidRooms(owner, forbidRooms);
        store.AllowRooms(owner, allowRooms);
        if (options.has("--min-days")) store.SetMinimumDays(owner, minimumDays);
    }

    std::map<std::string, std::string> periodName;
    // Each period code is printed by its name, and a code with no such period is printed as it is;
    // count() guards the lookup so operator[] never inserts.
    for (const auto& p : db::schema::loadPeriods(connection)) periodName.emplace(p.code, p.name);
    std::vector<std::string> names;
    for (const auto& code : store.ForbiddenPeriods(chosen->second, owner))
        names.push_back(periodName.count(code) ? periodName[code] : code);
    printLine("不排时间", names);
    if (task) {
        names.clear();
        for (const auto& code : store.ForbiddenRooms(owner)) names.push_back(store.OwnerName(business::WishOwner::Room, code));
        printLine("不排教室", names);
        // The count shown is read back from the store, not taken from the option, so it is what
        // the file now holds.
        std::cout << "最少天数: " << store.MinimumDays(owner) << '\n';
    }
    return 0;
}

}  // namespace cli
