// skaldmark-compare-rounds: the A/B verdict over rounds of benchmark runs.
// Reads a table "round,side,measure,value" (side A or B, one row per run and
// measure) and writes, per measure, the ratio of medians B/A with its 95 %
// bootstrap interval and the verdict, as CSV; a measure that no round has
// from both sides is left out. scripts/benchmark --against
// runs the rounds and asks this after each one.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame_statistics.h"

namespace {

struct Sides {
    std::map<int, double> a, b;  // by round, so the pairs line up
};

int refuse(const std::string& message) {
    std::cerr << "skaldmark-compare-rounds: " << message << std::endl;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return refuse("usage: skaldmark-compare-rounds ROUNDS.csv (columns round,side,measure,value)");
    std::ifstream in(argv[1]);
    if (!in)
        return refuse(std::string("cannot read ") + argv[1]);
    std::map<std::string, Sides> measures;
    std::vector<std::string> order;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')  // written on another system, or by Python's csv
            line.pop_back();
        if (lineNumber == 1 || line.empty())
            continue;
        std::istringstream fields(line);
        std::string round, side, measure, value;
        std::getline(fields, round, ',');
        std::getline(fields, side, ',');
        std::getline(fields, measure, ',');
        std::getline(fields, value, ',');
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0' || (side != "A" && side != "B") || round.empty())
            return refuse(std::string(argv[1]) + ":" + std::to_string(lineNumber) + ": expected round,A|B,measure,number");
        if (!measures.count(measure))
            order.push_back(measure);
        Sides& sides = measures[measure];
        (side == "A" ? sides.a : sides.b)[std::atoi(round.c_str())] = number;
    }
    std::cout << "measure,rounds,a_median,b_median,ratio,low,high,verdict,within_2_percent\n";
    for (const std::string& measure : order) {
        const Sides& sides = measures[measure];
        std::vector<double> a, b;
        for (const auto& [round, value] : sides.a)
            if (sides.b.count(round)) {
                a.push_back(value);
                b.push_back(sides.b.at(round));
            }
        if (a.empty())  // a measure only one of the builds reports
            continue;
        const RatioInterval interval = bootstrapRatioOfMedians(a, b);
        std::cout << measure << ',' << a.size() << ',' << median(a) << ',' << median(b) << ',' << interval.ratio << ','
                  << interval.low << ',' << interval.high << ',' << verdictName(verdictOf(interval)) << ','
                  << (narrowerThan(interval, 0.02) ? "yes" : "no") << '\n';
    }
    return 0;
}
