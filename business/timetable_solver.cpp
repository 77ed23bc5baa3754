#include "business/timetable_solver.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "business/timetable_state.h"

namespace business {

namespace {

using Clock = std::chrono::steady_clock;

// The annealing's temperature falls geometrically from the first to the last over the run
// (chosen by measurement on the competition's instances, as are the shares below).
constexpr double kFirstTemperature = 3.0;
constexpr double kLastTemperature = 0.1;
// A run with this many moves a lesson or more anneals from the first temperature.
constexpr double kMovesPerLesson = 10000;
// Moves by which a run by the clock judges its pace.
constexpr std::uint64_t kMovesToEstimate = 65536;
// Of the annealing's moves, the share of Kempe chains. Of the others, the share that keep
// the lesson's room, and the share that take the room of another lesson of its task.
constexpr double kKempeShare = 0.1;
constexpr double kSameRoomShare = 0.5;
constexpr double kSiblingRoomShare = 0.2;
// A Kempe chain longer than this is not tried.
constexpr std::size_t kLongestChain = 24;

// splitmix64: small, fast and the same numbers everywhere, so a seed means one search.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(std::size_t n) { return static_cast<int>(next() % n); }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t state_;
};

// What a search shows the caller while it runs.
struct Status {
    std::atomic<int> placed{0}, hard{0}, soft{0};
    std::atomic<int> bestHard{INT_MAX}, bestSoft{INT_MAX};
};

struct Change {
    int lesson, period, room;
};

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

class Search {
public:
    Search(const TTimetableTables& tables, const TTimetable& start, const TSolverOptions& options,
           std::uint64_t seed, Clock::time_point deadline, const std::atomic<bool>& stop,
           Status& status)
        : tables_(tables),
          options_(options),
          seed_(seed),
          deadline_(deadline),
          stop_(stop),
          status_(status),
          state_(tables, start),
          random_(seed),
          best_(start),
          bestHard_(state_.Hard()),
          bestSoft_(state_.Soft()) {
        lessonsOf_.resize(tables.problem.tasks.size());
        for (int l = 0; l < static_cast<int>(start.size()); ++l) {
            movable_.push_back(!start[l].fixed || options.moveFixed || start[l].period == -1);
            if (movable_.back()) movableLessons_.push_back(l);
            lessonsOf_[start[l].task].push_back(l);
        }
    }

    void Run() {
        takeOutBroken();
        construct();
        repair();
        noteCurrent();
        anneal();
        if (currentIsBest_) best_ = state_.timetable();
        publish();
    }

    std::uint64_t seed() const { return seed_; }
    std::uint64_t moves() const { return moves_; }
    const TTimetable& best() const { return best_; }
    bool betterThan(const Search& other) const {
        return std::pair(bestHard_, bestSoft_) < std::pair(other.bestHard_, other.bestSoft_);
    }

private:
    // The budget spent, the time up, or the caller stopped.
    bool finished() {
        if (options_.moveBudget != 0 && moves_ >= options_.moveBudget) return true;
        if ((moves_ & 255) == 0 &&
            (stop_.load(std::memory_order_relaxed) || Clock::now() >= deadline_))
            finished_ = true;
        return finished_;
    }

    void publish() {
        status_.placed =
            static_cast<int>(state_.timetable().size()) - state_.parts()[int(TCostPart::Unplaced)];
        status_.hard = state_.Hard();
        status_.soft = state_.Soft();
        status_.bestHard = bestHard_;
        status_.bestSoft = bestSoft_;
    }

    // The current timetable as a candidate for the best.
    void noteCurrent() {
        if (std::pair(state_.Hard(), state_.Soft()) < std::pair(bestHard_, bestSoft_)) {
            bestHard_ = state_.Hard();
            bestSoft_ = state_.Soft();
            currentIsBest_ = true;
        }
    }

    int taskOf(int lesson) const { return state_.timetable()[lesson].task; }

    // Whether the resource is free once the lesson `ignoring` has left it.
    bool free(int resource, int ignoring) const {
        const int n = state_.Count(resource);
        return n == 0 || (n == 1 && state_.Holder(resource) == ignoring);
    }

    // Whether a lesson of the task fits in the period for its teacher, classes and itself.
    bool periodFree(int task, int period, int ignoring) const {
        const auto& t = tables_.problem.tasks[task];
        if (t.teacher != -1 && !free(tables_.TeacherResource(t.teacher, period), ignoring))
            return false;
        if (!free(tables_.TaskResource(task, period), ignoring)) return false;
        for (int c : t.classes)
            if (!free(tables_.ClassResource(c, period), ignoring)) return false;
        return true;
    }

    bool periodAllowed(int task, int period) const {
        const int i = task * tables_.periods + period;
        return tables_.teacherForbidden[i] + tables_.classForbidden[i] + tables_.taskForbidden[i] ==
               0;
    }

    // Lessons the user placed may break a rule (a wish added after them); those the search
    // may move and that break one are taken out, to be placed again.
    void takeOutBroken() {
        for (int l : movableLessons_) {
            const TLesson& lesson = state_.timetable()[l];
            if (lesson.period == -1) continue;
            const int t = lesson.task, p = lesson.period;
            const bool broken = !tables_.Allowed(t, p, lesson.room) ||
                                state_.Count(tables_.RoomResource(lesson.room, p)) > 1 ||
                                !periodFree(t, p, l);
            if (broken) state_.Unplace(l);
        }
        for (int l : movableLessons_)
            if (state_.timetable()[l].period == -1) open_.push_back(l);
    }

    // The free cell that breaks nothing and costs least for the lesson, placed there; false
    // when there is none. One room is weighed per period: the cheapest free one, or one the
    // task already uses.
    bool placeGreedily(int l) {
        const int t = taskOf(l);
        int bestCost = INT_MAX, bestPeriod = -1, bestRoom = -1, ties = 0;
        for (int p : tables_.allowedPeriods[t]) {
            if (!periodFree(t, p, -1)) continue;
            // The cheapest free room, unless a room the task already uses is as cheap.
            int room = -1, roomCost = INT_MAX;
            for (int r : tables_.allowedRooms[t])
                if (state_.Count(tables_.RoomResource(r, p)) == 0 && tables_.Allowed(t, p, r)) {
                    room = r;
                    roomCost = tables_.RoomCost(t, r) +
                               (state_.TaskRooms(t) > 0 && state_.TaskRoomLessons(t, r) == 0
                                    ? kStabilityWeight
                                    : 0);
                    break;
                }
            if (room == -1) continue;
            for (int sibling : lessonsOf_[t]) {
                const int r = state_.timetable()[sibling].room;
                if (r != -1 && tables_.RoomCost(t, r) < roomCost &&
                    state_.Count(tables_.RoomResource(r, p)) == 0 && tables_.Allowed(t, p, r))
                    room = r, roomCost = tables_.RoomCost(t, r);
            }
            const int before = state_.Soft();
            state_.Place(l, p, room);
            const int cost = state_.Soft() - before;
            state_.Unplace(l);
            if (cost < bestCost) {
                bestCost = cost, bestPeriod = p, bestRoom = room, ties = 1;
            } else if (cost == bestCost && random_.below(++ties) == 0) {
                bestPeriod = p, bestRoom = room;
            }
        }
        if (bestPeriod == -1) return false;
        state_.Place(l, bestPeriod, bestRoom);
        return true;
    }

    // The open lessons, the hardest first: the fewest periods and rooms allowed, then the
    // most lessons of the same teacher or classes.
    void construct() {
        const auto& problem = tables_.problem;
        std::vector<int> teacherLoad(problem.teachers.size()), classLoad(problem.classes.size());
        for (const auto& task : problem.tasks) {
            if (task.teacher != -1) teacherLoad[task.teacher] += task.lessons;
            for (int c : task.classes) classLoad[c] += task.lessons;
        }
        auto load = [&](int t) {
            int sum = problem.tasks[t].teacher == -1 ? 0 : teacherLoad[problem.tasks[t].teacher];
            for (int c : problem.tasks[t].classes) sum += classLoad[c];
            return sum;
        };
        for (std::size_t i = open_.size(); i > 1; --i)
            std::swap(open_[i - 1], open_[random_.below(i)]);
        std::stable_sort(open_.begin(), open_.end(), [&](int a, int b) {
            const int ta = taskOf(a), tb = taskOf(b);
            const auto cells = [&](int t) {
                return tables_.allowedPeriods[t].size() * tables_.allowedRooms[t].size();
            };
            if (cells(ta) != cells(tb)) return cells(ta) < cells(tb);
            return load(ta) > load(tb);
        });
        std::vector<int> left;
        for (int l : open_)
            if (!placeGreedily(l)) left.push_back(l);
        open_ = std::move(left);
        publish();
    }

    // The cell for an open lesson that takes out the fewest and least often taken out
    // lessons of this run; -1 when every cell is closed to it (by a wish or a lesson the
    // search may not move). `out`: the lessons in the way.
    std::pair<int, int> cellFor(int l, const std::vector<int>& takenOut, std::vector<int>& out) {
        const int t = taskOf(l);
        const auto& task = tables_.problem.tasks[t];
        long bestScore = LONG_MAX;
        std::pair<int, int> best{-1, -1};
        int ties = 0;
        std::vector<int> inPeriod, bestOut;
        for (int p : tables_.allowedPeriods[t]) {
            inPeriod.clear();
            bool closed = false;
            auto collect = [&](int resource) {
                const int n = state_.Count(resource);
                if (n == 0) return;
                const int h = state_.Holder(resource);
                if (n > 1 || !movable_[h])
                    closed = true;
                else if (!contains(inPeriod, h))
                    inPeriod.push_back(h);
            };
            if (task.teacher != -1) collect(tables_.TeacherResource(task.teacher, p));
            collect(tables_.TaskResource(t, p));
            for (int c : task.classes) collect(tables_.ClassResource(c, p));
            if (closed) continue;
            long periodScore = 0;
            for (int h : inPeriod) periodScore += 1 + takenOut[h];
            for (int r : tables_.allowedRooms[t]) {
                if (!tables_.Allowed(t, p, r)) continue;
                const int resource = tables_.RoomResource(r, p);
                const int n = state_.Count(resource);
                const int h = n == 0 ? -1 : state_.Holder(resource);
                if (n > 1 || (h != -1 && !movable_[h])) continue;
                const bool extra = h != -1 && !contains(inPeriod, h);
                const long score = 1000 * (periodScore + (extra ? 1 + takenOut[h] : 0)) +
                                   std::min(999, tables_.RoomCost(t, r));
                if (score < bestScore) {
                    bestScore = score, best = {p, r}, ties = 1;
                } else if (score == bestScore && random_.below(++ties) == 0) {
                    best = {p, r};
                } else {
                    if (n == 0) break;
                    continue;
                }
                bestOut = inPeriod;
                if (extra) bestOut.push_back(h);
                // Rooms come cheapest first: past a free one, only dearer or taken ones are left.
                if (n == 0) break;
            }
        }
        out = bestOut;
        return best;
    }

    // Places what construction left open, taking lessons of this run out of the way and
    // placing those again in turn; a lesson taken out often is taken out less readily. Ends
    // when everything is placed, or after long without fewer lessons open, at the state
    // with the fewest.
    void repair() {
        if (open_.empty()) return;
        std::vector<int> takenOut(state_.timetable().size(), 0), out;
        TTimetable fewest = state_.timetable();
        std::size_t fewestOpen = open_.size();
        const std::uint64_t patience = 100000 + 100 * state_.timetable().size();
        std::uint64_t sinceFewest = 0;
        while (!open_.empty() && !finished() && sinceFewest < patience) {
            if ((++moves_ & 1023) == 0) publish();
            ++sinceFewest;
            const int i = random_.below(open_.size());
            const int l = open_[i];
            open_[i] = open_.back();
            open_.pop_back();
            const auto [period, room] = cellFor(l, takenOut, out);
            if (period == -1) continue;  // no cell: it stays unplaced
            for (int o : out) {
                state_.Unplace(o);
                open_.push_back(o);
                ++takenOut[o];
            }
            state_.Place(l, period, room);
            if (open_.size() < fewestOpen) {
                fewestOpen = open_.size();
                fewest = state_.timetable();
                sinceFewest = 0;
            }
        }
        if (open_.size() > fewestOpen) restore(fewest);
        open_.clear();
        for (int l : movableLessons_)
            if (state_.timetable()[l].period == -1) open_.push_back(l);
    }

    void restore(const TTimetable& timetable) {
        for (int l = 0; l < static_cast<int>(timetable.size()); ++l)
            if (state_.timetable()[l].period != -1 &&
                (state_.timetable()[l].period != timetable[l].period ||
                 state_.timetable()[l].room != timetable[l].room))
                state_.Unplace(l);
        for (int l = 0; l < static_cast<int>(timetable.size()); ++l)
            if (state_.timetable()[l].period == -1 && timetable[l].period != -1)
                state_.Place(l, timetable[l].period, timetable[l].room);
    }

    // Lowers the soft cost, never breaking a hard rule, by simulated annealing.
    void anneal() {
        if (movableLessons_.empty()) return;
        const auto start = Clock::now();
        const std::uint64_t firstMove = moves_;
        // With a budget the run's length in moves is known; by the clock it is estimated
        // from the first moves, made at the last temperature.
        double first = -1;
        if (options_.moveBudget != 0)
            first = firstTemperature(double(options_.moveBudget - firstMove));
        double temperature = kLastTemperature;
        while (!finished()) {
            if ((moves_ & 1023) == 0) {
                double done = 1;
                if (options_.moveBudget != 0)
                    done = double(moves_ - firstMove) / double(options_.moveBudget - firstMove);
                else if (deadline_ > start)
                    done = std::chrono::duration<double>(Clock::now() - start) /
                           std::chrono::duration<double>(deadline_ - start);
                if (first < 0 && moves_ - firstMove >= kMovesToEstimate && done > 0)
                    first = firstTemperature(double(moves_ - firstMove) / done);
                if (first > 0)
                    temperature = first * std::pow(kLastTemperature / first, std::min(1.0, done));
                if ((moves_ & 0xffff) == 0) placeOpen();
                publish();
            }
            ++moves_;
            if (random_.unit() < kKempeShare)
                tryKempe(temperature);
            else
                tryMove(temperature);
        }
    }

    // Annealing needs many moves a lesson at each temperature: a run too short for that
    // starts cooler, as it would not recover from a hot start.
    double firstTemperature(double moves) const {
        const double share =
            std::min(1.0, moves / (kMovesPerLesson * double(movableLessons_.size() + 1)));
        return kLastTemperature * std::pow(kFirstTemperature / kLastTemperature, share);
    }

    // Open lessons that fit somewhere now go there.
    void placeOpen() {
        if (open_.empty()) return;
        std::erase_if(open_, [&](int l) { return placeGreedily(l); });
        noteCurrent();
    }

    // Applies the changes, keeps them if the annealing accepts the change of soft cost, and
    // takes them back otherwise.
    void attempt(double temperature) {
        const int before = state_.Soft();
        undo_.clear();
        for (const Change& c : changes_) {
            const TLesson& lesson = state_.timetable()[c.lesson];
            undo_.push_back({c.lesson, lesson.period, lesson.room});
            state_.Unplace(c.lesson);
        }
        for (const Change& c : changes_) state_.Place(c.lesson, c.period, c.room);
        const int delta = state_.Soft() - before;
        if (delta <= 0) {
            noteCurrent();
            return;
        }
        if (takes(delta, temperature)) {
            if (currentIsBest_) {  // leaving the best: keep it
                best_ = state_.timetable();
                for (const Change& c : undo_)
                    best_[c.lesson].period = c.period, best_[c.lesson].room = c.room;
                currentIsBest_ = false;
            }
            return;
        }
        for (const Change& c : changes_) state_.Unplace(c.lesson);
        for (const Change& c : undo_) state_.Place(c.lesson, c.period, c.room);
    }

    // A lesson to another period and/or room; the lesson there, if any, to its place.
    void tryMove(double temperature) {
        const int l = movableLessons_[random_.below(movableLessons_.size())];
        const TLesson& lesson = state_.timetable()[l];
        if (lesson.period == -1) return;
        const int t = lesson.task, p1 = lesson.period, r1 = lesson.room;
        const int p2 = tables_.allowedPeriods[t][random_.below(tables_.allowedPeriods[t].size())];
        const double roomChoice = random_.unit();
        int r2 = r1;
        if (roomChoice >= kSameRoomShare + kSiblingRoomShare)
            r2 = tables_.allowedRooms[t][random_.below(tables_.allowedRooms[t].size())];
        else if (roomChoice >= kSameRoomShare)
            r2 = state_.timetable()[lessonsOf_[t][random_.below(lessonsOf_[t].size())]].room;
        if (r2 == -1 || (p2 == p1 && r2 == r1) || !tables_.Allowed(t, p2, r2)) return;
        const int resource = tables_.RoomResource(r2, p2);
        if (state_.Count(resource) > 1) return;
        const int other = state_.Count(resource) == 0 ? -1 : state_.Holder(resource);
        if (other != -1 && (!movable_[other] || !tables_.Allowed(taskOf(other), p1, r1))) return;
        if (p2 != p1 &&
            (!periodFree(t, p2, other) || (other != -1 && !periodFree(taskOf(other), p1, l))))
            return;
        if (other == -1 || apart(t, taskOf(other))) {
            // The two moves touch different counts: each is weighed alone, and made only if taken.
            int delta = state_.SoftChangeOfMove(l, p2, r2);
            if (other != -1) delta += state_.SoftChangeOfMove(other, p1, r1);
            if (!takes(delta, temperature)) return;
            if (delta > 0 && currentIsBest_) {  // leaving the best: keep it
                best_ = state_.timetable();
                currentIsBest_ = false;
            }
            state_.Unplace(l);
            if (other != -1) state_.Unplace(other);
            state_.Place(l, p2, r2);
            if (other != -1) state_.Place(other, p1, r1);
            if (delta < 0) noteCurrent();
            return;
        }
        changes_.clear();
        changes_.push_back({l, p2, r2});
        if (other != -1) changes_.push_back({other, p1, r1});
        attempt(temperature);
    }

    // Two tasks that share no class: their lessons' moves change different counts.
    bool apart(int a, int b) const {
        if (a == b) return false;
        for (int c : tables_.problem.tasks[a].classes)
            if (contains(tables_.problem.tasks[b].classes, c)) return false;
        return true;
    }

    bool takes(int delta, double temperature) {
        return delta <= 0 || random_.unit() < std::exp(-delta / temperature);
    }

    // The lessons of two periods that clash with each other exchange periods together, so
    // that no clash arises; each keeps its room where it can.
    void tryKempe(double temperature) {
        const int l = movableLessons_[random_.below(movableLessons_.size())];
        const TLesson& lesson = state_.timetable()[l];
        if (lesson.period == -1) return;
        const int t = lesson.task, p1 = lesson.period;
        const int p2 = tables_.allowedPeriods[t][random_.below(tables_.allowedPeriods[t].size())];
        if (p2 == p1) return;
        there_.assign(1, l);  // from p1 to p2
        back_.clear();        // from p2 to p1
        // The lessons at `to` in the way of those in `from`, added to `into`.
        auto follow = [&](const std::vector<int>& from, std::size_t first, int to,
                          std::vector<int>& into) {
            for (std::size_t i = first; i < from.size(); ++i) {
                const auto& task = tables_.problem.tasks[taskOf(from[i])];
                auto meet = [&](int resource) {
                    const int n = state_.Count(resource);
                    if (n == 0) return true;
                    const int h = state_.Holder(resource);
                    if (n > 1 || !movable_[h] || !periodAllowed(taskOf(h), to == p1 ? p2 : p1))
                        return false;
                    if (!contains(into, h)) into.push_back(h);
                    return true;
                };
                if (task.teacher != -1 && !meet(tables_.TeacherResource(task.teacher, to)))
                    return false;
                if (!meet(tables_.TaskResource(taskOf(from[i]), to))) return false;
                for (int c : task.classes)
                    if (!meet(tables_.ClassResource(c, to))) return false;
            }
            return true;
        };
        std::size_t doneThere = 0, doneBack = 0;
        while (doneThere < there_.size() || doneBack < back_.size()) {
            if (!follow(there_, doneThere, p2, back_)) return;
            doneThere = there_.size();
            if (!follow(back_, doneBack, p1, there_)) return;
            doneBack = back_.size();
            if (there_.size() + back_.size() > kLongestChain) return;
        }
        changes_.clear();
        if (!roomsFor(there_, p2, back_) || !roomsFor(back_, p1, there_)) return;
        attempt(temperature);
    }

    // Rooms in the period for the lessons arriving there, each its own room if it is free
    // once `leaving` have gone, otherwise the cheapest free one; added to changes_.
    bool roomsFor(const std::vector<int>& arriving, int period, const std::vector<int>& leaving) {
        const std::size_t first = changes_.size();
        auto taken = [&](int r) {
            const int resource = tables_.RoomResource(r, period);
            const int n = state_.Count(resource);
            if (n > 1 || (n == 1 && !contains(leaving, state_.Holder(resource)))) return true;
            for (std::size_t i = first; i < changes_.size(); ++i)
                if (changes_[i].room == r) return true;
            return false;
        };
        for (int l : arriving) {
            const int t = taskOf(l), own = state_.timetable()[l].room;
            int room = -1;
            if (tables_.Allowed(t, period, own) && !taken(own)) {
                room = own;
            } else {
                for (int r : tables_.allowedRooms[t])
                    if (tables_.Allowed(t, period, r) && !taken(r)) {
                        room = r;
                        break;
                    }
            }
            if (room == -1) return false;
            changes_.push_back({l, period, room});
        }
        return true;
    }

    const TTimetableTables& tables_;
    const TSolverOptions& options_;
    const std::uint64_t seed_;
    const Clock::time_point deadline_;
    const std::atomic<bool>& stop_;
    Status& status_;
    TTimetableState state_;
    Random random_;
    std::vector<char> movable_;
    std::vector<int> movableLessons_;
    std::vector<std::vector<int>> lessonsOf_;  // by task
    std::vector<int> open_;                    // movable lessons still unplaced
    std::uint64_t moves_ = 0;
    bool finished_ = false;
    TTimetable best_;
    int bestHard_, bestSoft_;
    bool currentIsBest_ = false;  // then best_ may be stale: the current timetable is the best
    std::vector<Change> changes_, undo_;
    std::vector<int> there_, back_;
};

}  // namespace

TSolverResult SolveTimetable(const TTimetableProblem& problem, const TTimetable& start,
                             const TSolverOptions& options, const TSolverCallback& progress) {
    CheckTimetable(problem, start);
    const TTimetableTables tables(problem);
    const int count = std::max(1, options.threads);
    const auto deadline = Clock::now() + options.timeLimit;
    std::atomic<bool> stop{false};
    std::vector<Status> statuses(count);
    std::vector<std::unique_ptr<Search>> searches;
    for (int i = 0; i < count; ++i)
        searches.push_back(std::make_unique<Search>(tables, start, options, options.seed + i,
                                                    deadline, stop, statuses[i]));

    std::mutex mutex;
    std::condition_variable done;
    int running = count;
    std::vector<std::exception_ptr> errors(count);
    std::vector<std::thread> workers;
    for (int i = 0; i < count; ++i)
        workers.emplace_back([&, i] {
            try {
                searches[i]->Run();
            } catch (...) {
                errors[i] = std::current_exception();
            }
            std::lock_guard lock(mutex);
            --running;
            done.notify_all();
        });

    TSolverResult result;
    {
        std::unique_lock lock(mutex);
        while (!done.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; })) {
            if (!progress || stop) continue;
            TSolverProgress now;
            now.lessons = static_cast<int>(start.size());
            now.bestHard = now.bestSoft = INT_MAX;
            for (const Status& s : statuses) {
                if (s.placed >= now.placed)
                    now.placed = s.placed, now.hard = s.hard, now.soft = s.soft;
                if (std::pair(s.bestHard.load(), s.bestSoft.load()) <
                    std::pair(now.bestHard, now.bestSoft))
                    now.bestHard = s.bestHard, now.bestSoft = s.bestSoft;
            }
            lock.unlock();
            const bool goOn = progress(now);
            lock.lock();
            if (!goOn) stop = result.stopped = true;
        }
    }
    for (auto& worker : workers) worker.join();
    for (const auto& error : errors)
        if (error) std::rethrow_exception(error);

    const Search* best = searches.front().get();
    for (const auto& search : searches)
        if (search->betterThan(*best)) best = search.get();
    result.timetable = best->best();
    result.cost = EvaluateTimetable(problem, result.timetable);
    result.seed = best->seed();
    result.moves = best->moves();
    return result;
}

}  // namespace business
