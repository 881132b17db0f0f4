#pragma once
// How the program ends: the message loop (and every modal loop inside it)
// stops and the entry point returns the code, so what the program owns is
// still closed in order. A window that asks for the end returns right after.

// Asks for the end with `codigo` (the first request wins).
void EncerrarPrograma(int codigo);
bool ProgramaEncerrando();
int CodigoEncerramento();
// A fresh run (the entry point, or a test running it again).
void ReiniciarEncerramento();
