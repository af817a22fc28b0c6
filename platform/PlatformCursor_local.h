// The cursor motion a warp would lose. The mouse look reads the cursor once a frame, at the
// frame's start, and warps it back to the window's centre during the tick. Motion that reaches
// the window between that read and the warp is overwritten by the warp: at 20 to 30 frames a
// second the view then turns by uneven steps while the hand moves steadily (a step of it lost
// whenever one falls in that gap). The warp keeps that motion, measured from the point read
// (or warped to) last, and the next read adds it. Window pixels throughout.
#pragma once

struct CursorCarryType {
    int BaseX = 0, BaseY = 0;  // where the game last saw the cursor: read there or warped there
    int CarryX = 0, CarryY = 0;
    bool Based = false;  // a read or a warp inside the window set the base

    // A read of the cursor at (x, y) inside the window: the kept motion is added.
    void Read(int& x, int& y) {
        BaseX = x, BaseY = y, Based = true;
        x += CarryX, y += CarryY;
        CarryX = CarryY = 0;
    }
    // A read outside the window: nothing is kept, nor measured from it.
    void ReadOutside() { CarryX = CarryY = 0, Based = false; }
    // A warp to (toX, toY) with the cursor at (nowX, nowY) just before it.
    void Warp(int nowX, int nowY, int toX, int toY) {
        if (Based) CarryX += nowX - BaseX, CarryY += nowY - BaseY;
        BaseX = toX, BaseY = toY, Based = true;
    }
};
