/*
 * Asks an operator, in a terminal, for the initial configuration, offering each current value of
 * TConfiguracaoInicial as the default. Each answer goes through a check that either returns the
 * value to store, often normalized, or throws std::invalid_argument with text describing what is
 * expected. PerguntarConfiguracao asks in a fixed order: company, address, NF-e, then new-record
 * defaults. Later groups depend on earlier answers: the municipality search uses the company's UF,
 * and the defaults fall back to the company's UF, municipality, CEP and regime.
 */
#include "PerguntasConfiguracao.h"

#include <stdexcept>

#include "ConfiguracaoInicial.h"
#include "DocumentosCadastro.h"
#include "PerguntasTerminal.h"
#include "ReferenciasBanco.h"
#include "Utf8.h"
#include "ZetaValidador.h"
#include "pcnConversaoImpostos.h"

namespace {

using TOpcoes = std::vector<std::pair<std::string, std::string>>;

// In every table the first item of a pair is the value stored, and the second is the label shown.
const TOpcoes kRegimes = {{"crtSimplesNacional", "Simples Nacional"}, {"crtRegimeNormal", "Regime Normal"}};
const TOpcoes kAmbientes = {{"0", "Homologação (notas de teste, sem valor fiscal)"},
                            {"1", "Produção (notas com valor fiscal)"}};
const TOpcoes kPesquisas = {{"1", "Começa com"}, {"2", "Contém"}, {"3", "Termina com"}};
// The CSOSN with its origin digit in front, as the product registration keeps it.
const TOpcoes kCsosn = {{"0101", "0101 - Tributada com permissão de crédito"},
                        {"0102", "0102 - Tributada sem permissão de crédito"},
                        {"0500", "0500 - ICMS cobrado anteriormente por substituição tributária"}};
const TOpcoes kCstIcms = {{"000", "000 - Tributada integralmente"},
                          {"010", "010 - Tributada e com cobrança do ICMS por ST"},
                          {"020", "020 - Com redução de base de cálculo"},
                          {"040", "040 - Isenta"},
                          {"041", "041 - Não tributada"},
                          {"060", "060 - ICMS cobrado anteriormente por ST"},
                          {"090", "090 - Outras"}};

// Exact match on the stored key "crtSimplesNacional"; any other value counts as the normal regime.
bool Simples(const TConfiguracaoInicial& c) { return c.Regime == "crtSimplesNacional"; }

// Linear search over the keys only; labels are never compared.
bool Contem(const TOpcoes& opcoes, const std::string& valor) {
  for (const auto& o : opcoes)
    if (o.first == valor) return true;
  return false;
}

// Counts UTF-8 characters, not bytes, so "ação" counts as 4, not 6. A valid answer is returned
// unchanged.
TPerguntas::TConferir Tamanho(std::size_t maximo) {
  return [maximo](const std::string& r) {
    if (utf8::Length(r) > maximo) throw std::invalid_argument("No máximo " + std::to_string(maximo) + " caracteres.");
    return r;
  };
}

// Keeps only the digits, both for the count and for the value stored. "(11) 9876-5432" becomes
// "1198765432", 10 digits, which passes 10 to 11. The message reads "O CEP deve ter 8 dígitos."
// when the minimum equals the maximum.
TPerguntas::TConferir Digitos(std::size_t minimo, std::size_t maximo, const char* nome) {
  return [=](const std::string& r) {
    const std::string d = SoDigitos(r);
    if (d.size() < minimo || d.size() > maximo)
      throw std::invalid_argument(std::string(nome) + " deve ter " + std::to_string(minimo) +
                                  (minimo == maximo ? "" : " a " + std::to_string(maximo)) + " dígitos.");
    return d;
  };
}

// The answer needs at most 40 characters, exactly one @ that is not the first character, no space,
// comma or semicolon, a dot somewhere after the @, and no dot at the end. "a@b" fails for lack of
// a dot. An empty answer fails on npos before r.back() is reached.
std::string ConferirEmail(const std::string& r) {
  const std::size_t arroba = r.find('@');
  if (utf8::Length(r) > 40 || arroba == 0 || arroba == std::string::npos || r.find('@', arroba + 1) != r.npos ||
      r.find_first_of(" ,;") != r.npos || r.find('.', arroba) == r.npos || r.back() == '.')
    throw std::invalid_argument("Informe um e-mail como nome@dominio.com.br (até 40 caracteres).");
  return r;
}

// Accepted only when CodigoUF returns non-zero. The answer is stored in upper case.
std::string PerguntarUF(TPerguntas& p, const std::string& pergunta, const std::string& padrao) {
  return p.Texto(pergunta, padrao, true, [](const std::string& r) {
    if (CodigoUF(r) == 0) throw std::invalid_argument("Informe a sigla de um dos 27 estados (SP, MG, ...).");
    return utf8::Upper(r);
  });
}

// The municipality typed (or a part of its name, then chosen from a list).
const TMunicipio& PerguntarMunicipio(TPerguntas& p, const std::string& pergunta, const std::string& uf,
                                     int codigoAtual) {
  // The current municipality's name is the default only if it lies in the UF being asked;
  // otherwise there is no default.
  const TMunicipio* atual = MunicipioPorCodigo(codigoAtual);
  const std::string padrao = atual != nullptr && atual->UF == uf ? atual->Nome : "";
  // Repeats until one municipality is settled. A single match returns at once. No match, or more
  // than 30, prints a message and asks again. From 2 to 30 matches are listed, plus an empty key
  // that restarts the search.
  for (;;) {
    const std::string nome = p.Texto(pergunta + " (" + uf + ", o nome ou parte dele)", padrao);
    const std::vector<const TMunicipio*> achados = ProcurarMunicipios(uf, nome);
    if (achados.size() == 1) return *achados.front();
    if (achados.empty()) {
      p.Saida() << "  Nenhum município de " << uf << " com esse nome.\n";
    } else if (achados.size() > 30) {
      p.Saida() << "  " << achados.size() << " municípios contêm esse texto; digite mais do nome.\n";
    } else {
      TOpcoes opcoes;
      for (const TMunicipio* m : achados) opcoes.emplace_back(std::to_string(m->Codigo), m->Nome);
      opcoes.emplace_back("", "(nenhum destes: digitar outro nome)");
      // The current code is the default choice. A chosen code is turned back into an int and
      // looked up again.
      const std::string codigo = p.Escolha("Municípios encontrados", opcoes, std::to_string(codigoAtual));
      if (!codigo.empty()) return *MunicipioPorCodigo(std::stoi(codigo));
    }
  }
}

// The trade name defaults to the corporate name when empty. The UF is asked before the IE because
// the IE check reads c.UF through the captured reference.
void PerguntarEmpresa(TPerguntas& p, TConfiguracaoInicial& c) {
  p.Saida() << "\n== Empresa emitente ==\n";
  c.Nome = p.Texto("Razão social", c.Nome, true, Tamanho(60));
  c.Fantasia = p.Texto("Nome fantasia", c.Fantasia.empty() ? c.Nome : c.Fantasia, true, Tamanho(60));
  c.CNPJ = p.Texto("CNPJ", c.CNPJ, true, [](const std::string& r) {
    const std::string d = SoDigitos(r);
    // Stored as 14 digits only. ConferirCNPJ returning any text means the check failed.
    if (d.size() != 14 || !ConferirCNPJ(d).empty()) throw std::invalid_argument("CNPJ inválido: confira os dígitos.");
    return d;
  });
  c.UF = PerguntarUF(p, "Estado (UF) do estabelecimento", c.UF);
  c.IE = p.Texto("Inscrição estadual (ou ISENTO)", c.IE, true, [&c](const std::string& r) {
    // "isento" in any case is stored as "ISENTO"; any other answer is stored as digits only.
    if (utf8::SameText(r, "ISENTO")) return std::string("ISENTO");
    const std::string d = SoDigitos(r);
    if (d.empty() || d.size() > 14 || !ConferirInscricaoEstadual(d, c.UF).empty())
      throw std::invalid_argument("Inscrição estadual inválida para " + c.UF + ".");
    return d;
  });
}

void PerguntarEndereco(TPerguntas& p, TConfiguracaoInicial& c) {
  p.Saida() << "\n== Endereço ==\n";
  // Searches in c.UF, which PerguntarEmpresa has just set.
  const TMunicipio& m = PerguntarMunicipio(p, "Município", c.UF, c.CodMunicipio);
  c.CodMunicipio = m.Codigo;
  c.NomeCidade = m.Nome;
  p.Saida() << "  " << m.Nome << " - " << m.UF << ", código " << m.Codigo << '\n';
  c.Endereco = p.Texto("Logradouro (rua, avenida)", c.Endereco, true, Tamanho(60));
  // Defaults to "S/N" when empty. At most 4 characters, so "S/N" fits.
  c.Numero = p.Texto("Número", c.Numero.empty() ? "S/N" : c.Numero, true, Tamanho(4));
  c.Complemento = p.Texto("Complemento (- para nenhum)", c.Complemento, false, Tamanho(50));
  c.Bairro = p.Texto("Bairro", c.Bairro, true, Tamanho(30));
  c.CEP = p.Texto("CEP", c.CEP, true, Digitos(8, 8, "O CEP"));
  c.Fone = p.Texto("Telefone com DDD (- para nenhum)", c.Fone, false, Digitos(10, 11, "O telefone"));
  c.Email = p.Texto("E-mail (- para nenhum)", c.Email, false, ConferirEmail);
}

// Series from 0 to 889, next number from 1 to 999999999. The environment key "0" or "1" becomes
// the int stored in Ambiente.
void PerguntarNFe(TPerguntas& p, TConfiguracaoInicial& c) {
  p.Saida() << "\n== Nota fiscal eletrônica ==\n";
  c.Regime = p.Escolha("Regime tributário", kRegimes, c.Regime);
  c.Ambiente = std::stoi(p.Escolha("Ambiente das notas", kAmbientes, std::to_string(c.Ambiente)));
  c.Serie = static_cast<int>(p.Numero("Série das notas", c.Serie, 0, 889));
  c.ProximoNumero = p.Numero("Número da próxima nota", c.ProximoNumero, 1, 999999999);
}

// Validity is decided only by TextoParaCSTPIS's ok flag. Its result is discarded, and the answer
// is stored as typed.
std::string PerguntarCst(TPerguntas& p, const std::string& pergunta, const std::string& padrao) {
  return p.Texto(pergunta, padrao, true, [](const std::string& r) {
    bool ok = false;
    (void)TextoParaCSTPIS(ok, r);
    if (!ok) throw std::invalid_argument("CST inválido (01 a 99, da tabela de PIS/COFINS).");
    return r;
  });
}

void PerguntarOpcoes(TPerguntas& p, TConfiguracaoInicial& c) {
  p.Saida() << "\n== Padrões dos cadastros ==\n";
  // When the default UF is empty, the company's UF is offered.
  c.PadraoUF = PerguntarUF(p, "Estado padrão de um novo cliente", c.PadraoUF.empty() ? c.UF : c.PadraoUF);
  // Offers the saved default city, or the company's municipality when no default city is set. The
  // city name is stored in upper case.
  const TMunicipio& m = PerguntarMunicipio(p, "Cidade padrão de um novo cliente", c.PadraoUF,
                                           c.IbgeCidade != 0 ? c.IbgeCidade : c.CodMunicipio);
  c.IbgeCidade = m.Codigo;
  c.PadraoCidade = utf8::Upper(m.Nome);
  c.PadraoCEP =
      p.Texto("CEP padrão de um novo cliente", c.PadraoCEP.empty() ? c.CEP : c.PadraoCEP, true, Digitos(8, 8, "O CEP"));
  // Exactly four digits starting with 5. The default is "5102" when nothing is saved.
  c.CfopVenda = p.Texto("CFOP de venda de um novo produto", c.CfopVenda.empty() ? "5102" : c.CfopVenda, true,
                        [](const std::string& r) {
                          if (r.size() != 4 || SoDigitos(r) != r || r[0] != '5')
                            throw std::invalid_argument("Informe um CFOP de saída dentro do estado (5xxx).");
                          return r;
                        });
  const TOpcoes& situacoes = Simples(c) ? kCsosn : kCstIcms;
  // The table follows the regime. A saved value not in that table, as after a change of regime,
  // falls back to "0102" under Simples or "000" otherwise. The answer is kept in CsosnVenda in
  // both cases.
  const std::string situacao = Contem(situacoes, c.CsosnVenda) ? c.CsosnVenda : situacoes[Simples(c) ? 1 : 0].first;
  c.CsosnVenda =
      p.Escolha(Simples(c) ? "CSOSN de um novo produto" : "CST do ICMS de um novo produto", situacoes, situacao);
  // The PIS default is "49" under Simples, otherwise "01". The COFINS question then defaults to
  // the PIS answer just given.
  const std::string cstPadrao = Simples(c) ? "49" : "01";
  c.CstPisVenda = PerguntarCst(p, "CST do PIS de um novo produto", c.CstPisVenda.empty() ? cstPadrao : c.CstPisVenda);
  c.CstCofinsVenda =
      PerguntarCst(p, "CST da COFINS de um novo produto", c.CstCofinsVenda.empty() ? c.CstPisVenda : c.CstCofinsVenda);
  c.PesquisaPadrao =
      std::stoi(p.Escolha("Pesquisa padrão de produtos e NCM", kPesquisas, std::to_string(c.PesquisaPadrao)));
}

}  // namespace

// The four groups must run in this order, because each later group reads fields the earlier ones
// set.
void PerguntarConfiguracao(TPerguntas& perguntas, TConfiguracaoInicial& config) {
  PerguntarEmpresa(perguntas, config);
  PerguntarEndereco(perguntas, config);
  PerguntarNFe(perguntas, config);
  PerguntarOpcoes(perguntas, config);
}

// Installs the state-registration check in ConferirInscricao as a callable taking two string_views
// and forwarding both to ConferirInscricaoEstadual.
void RegistrarConferenciaInscricao() {
  ConferirInscricao = [](std::string_view ie, std::string_view uf) { return ConferirInscricaoEstadual(ie, uf); };
}
