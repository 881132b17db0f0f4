#pragma once
// The program's run: the application title, the long-lived windows and the
// data module made in their order, the message loop, then everything freed.

#include "untDados.h"

// The data module's settings for the program: Config.dat, server.dat and the
// picture database (unless FISCORA_DB_IMAGENS names it) in the data folder.
TConfigDados ConfigDoPrograma();

// Runs the program on the existing application object and returns its exit
// code: 0 for every orderly end, 1 when it cannot start (no data folder, or
// no connection to the database after the data module's own message).
int ExecutarFiscora();
