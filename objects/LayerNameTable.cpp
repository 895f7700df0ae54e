/*
 * Keeps the fixed table of layer names, each id equal to its row index in drawing order; Entries
 * returns its start and callers bound their walks by Count.
 */
#include "objects/LayerNameTable.h"

namespace Objects {

namespace {

// The array's size is Count, so extra rows fail to compile.
constexpr LayerNameEntry kLayers[LayerNameTable::Count] = {
    {"背景下", 0},
    {"背景上", 1},
    {"エフェクト下", 2},
    {"立ち絵左外", 3},
    {"立ち絵右外", 4},
    {"立ち絵左", 5},
    {"立ち絵右", 6},
    {"立ち絵中左", 7},
    {"立ち絵中右", 8},
    {"立ち絵中", 9},
    {"立ち絵１", 10},
    {"立ち絵２", 11},
    {"立ち絵３", 12},
    {"立ち絵４", 13},
    {"イベント下", 14},
    {"イベント上", 15},
    {"エフェクト上", 16},
    {"フェイス下", 17},
    {"フェイス上", 18},
    {"エフェクトフェイス", 19},
    {"UI", 20},
    {"上フェイス下", 21},
    {"上フェイス上", 22},
    {"上エフェクトフェイス", 23},
    {"最前面", 24},
};

} // namespace

const LayerNameEntry* LayerNameTable::Entries()
{
    return kLayers;
}

} // namespace Objects
