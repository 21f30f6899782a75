#include "reference_search.h"

#include "rules/board.h"
#include "rules/demo_player.h"

#include <initializer_list>
#include <string>

namespace {

constexpr int CellCount = BoardCells * BoardCells;

struct Candidate {
    int best = 0;
    std::string plan;
};

// Cells as digit pairs; the text is only built when a sequence beats the depth's best.
void JudgeBoard(Candidate& depth, std::initializer_list<int> cells) {
    const int value = LargestBlock();
    if (value <= depth.best || value <= 2) return;
    depth = {value, {}};
    for (int digit : cells) depth.plan += static_cast<char>('0' + digit);
}

} // namespace

std::string ReferenceFindDemoPlan() {
    const CellGrid<int> copy1 = Board;
    Candidate depth1, depth2, depth3;
    for (int i = 0; i < CellCount; ++i) {
        const int c1 = i % BoardCells + 1, r1 = i / BoardCells + 1;
        if (SimulateMove(c1, r1) == 0) continue;
        JudgeBoard(depth1, {c1, r1});
        const CellGrid<int> copy2 = Board;
        for (int j = 0; j < CellCount; ++j) {
            const int c2 = j % BoardCells + 1, r2 = j / BoardCells + 1;
            if (SimulateMove(c2, r2) == 0) continue;
            JudgeBoard(depth2, {c1, r1, c2, r2});
            const CellGrid<int> copy3 = Board;
            for (int m = 0; m < CellCount; ++m) {
                const int c3 = m % BoardCells + 1, r3 = m / BoardCells + 1;
                if (SimulateMove(c3, r3) == 0) continue;
                JudgeBoard(depth3, {c1, r1, c2, r2, c3, r3});
                Board = copy3;
            }
            Board = copy2;
        }
        Board = copy1;
    }
    if (!depth1.plan.empty() && depth1.best >= depth2.best && depth1.best >= depth3.best) return depth1.plan;
    if (!depth2.plan.empty() && depth2.best >= depth3.best) return depth2.plan;
    return depth3.plan;
}
