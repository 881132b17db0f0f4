#include "Alocador.h"

#include <malloc.h>

// Applies the trim and mmap thresholds through glibc's mallopt.
void AjustarAlocador() {
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
}
