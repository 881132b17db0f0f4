/*
 * Chooses the schema folder: Schemas beside the executable, else the build-time
 * FISCORA_PASTA_SCHEMAS.
 */
#include "ZetaDFeSchemas.h"

#include <filesystem>

#include "ZetaUtilArquivo.h"

std::string PastaSchemasPadrao() {
  const std::string aoLado = ExecutableFolder() + "Schemas/";
  std::error_code erro;
  if (std::filesystem::is_directory(aoLado, erro)) return aoLado;
  return FISCORA_PASTA_SCHEMAS;
}
