#pragma once
// Long work of a window command (the talk with the tax authority and its
// pauses) run on a worker thread while the window's thread keeps painting.
// User input waits until the work ends, so no other command can reach the same
// component meanwhile. The work must not touch widgets or run the message loop.

#include <functional>

class TZetaNFe;

// Runs `trabalho` on a worker thread and returns when it ended; what it raised
// is raised again here. Without a Qt application it simply runs here.
void ExecutarForaDaJanela(const std::function<void()>& trabalho);

// The NF-e component's work run the same way, its status hook silent
// meanwhile: that hook runs the message loop, which belongs to the window's thread.
void ExecutarSemStatus(TZetaNFe& nfe, const std::function<void()>& trabalho);
