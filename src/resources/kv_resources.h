#pragma once

// Registers the resources compiled into the static resource library. Call once, before
// anything reads a ":/" path (the program's main and every test main do).
void kvInitResources();
