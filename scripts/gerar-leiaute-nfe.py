#!/usr/bin/env python3
"""Writes the tables of where each element of the NF-e's infNFe may stand, per
layout: for each (parent, child) the child's place in the parent's sequence,
whether it may repeat there and whether it holds text only. Layouts 4.00 and
3.10 come from their schemas, with the places the program's writer adds to
3.10; layout 2.00, whose schema is not shipped, is 3.10 with the changes the
writer and the reader make for it. Run with the schema folder and the output:
  scripts/gerar-leiaute-nfe.py resources/schemas document/pcnLeiauteNFeTabela.inc
"""
import sys
import xml.etree.ElementTree as ET

XS = '{http://www.w3.org/2001/XMLSchema}'

# Names every part of the processed note uses outside infNFe.
NOMES_EM_VOLTA = {'nfeProc', 'NFe', 'protNFe', 'infProt', 'Signature', 'SignedInfo', 'CanonicalizationMethod',
                  'SignatureMethod', 'Reference', 'Transforms', 'Transform', 'DigestMethod', 'DigestValue',
                  'SignatureValue', 'KeyInfo', 'X509Data', 'X509Certificate'}

# Changes to a layout's places, in order:
#   ('sem', parent, [children])            the parent no longer holds them
#   ('depois', parent, anchor, [children]) text-only children placed after
#                                          anchor (None: first); one already
#                                          there moves
#   ('trocar', parent, child, [children])  the children take the child's place

# What the writer writes at 3.10 beyond the schema: in a transfer of retained
# ICMS (ICMSST, and under the name ICMS60 for a CST 60 transfer) the retained
# FCP and the effective runs of 4.00, and the pick-up and delivery places of
# 4.00.
_FCP_EFETIVO = ['vBCFCPSTRet', 'pFCPSTRet', 'vFCPSTRet', 'pRedBCEfet', 'vBCEfet', 'pICMSEfet', 'vICMSEfet']
_LOCAL_400 = ['CEP', 'cPais', 'xPais', 'fone', 'email', 'IE']
DELTA_310 = [
    ('depois', 'retirada', 'CPF', ['xNome']),
    ('depois', 'retirada', 'UF', _LOCAL_400),
    ('depois', 'entrega', 'CPF', ['xNome']),
    ('depois', 'entrega', 'UF', _LOCAL_400),
    ('depois', 'ICMS60', 'vICMSSTRet', _FCP_EFETIVO[:3] + ['vBCSTDest', 'vICMSSTDest'] + _FCP_EFETIVO[3:]),
    ('depois', 'ICMSST', 'vICMSSTRet', _FCP_EFETIVO[:3]),
    ('depois', 'ICMSST', 'vICMSSTDest', _FCP_EFETIVO[3:]),
]

# Layout 2.00: dates without time zone, the referenced documents after the
# municipality, no destination or consumer indicators, no payments, the old
# export and service fields, ICMS40's own vICMS, no ICMS relief elsewhere.
DELTA_200 = [
    ('trocar', 'ide', 'dhEmi', ['dEmi']),
    ('trocar', 'ide', 'dhSaiEnt', ['dSaiEnt', 'hSaiEnt']),
    ('sem', 'ide', ['idDest', 'indFinal', 'indPres']),
    ('depois', 'ide', 'cMunFG', ['NFref']),
    ('sem', 'dest', ['idEstrangeiro', 'indIEDest']),
    ('sem', 'infNFe', ['pag']),
    ('sem', 'DI', ['tpViaTransp', 'vAFRMM', 'tpIntermedio', 'CNPJ', 'UFTerceiro']),
    ('trocar', 'ICMS40', 'vICMSDeson', ['vICMS']),
    ('sem', 'ICMS20', ['vICMSDeson', 'motDesICMS']),
    ('sem', 'ICMS30', ['vICMSDeson', 'motDesICMS']),
    ('sem', 'ICMS70', ['vICMSDeson', 'motDesICMS']),
    ('sem', 'ICMS90', ['vICMSDeson', 'motDesICMS']),
    ('sem', 'ICMSTot', ['vICMSDeson', 'vFCPUFDest', 'vICMSUFDest', 'vICMSUFRemet']),
    ('sem', 'ISSQNtot', ['dCompet', 'vDeducao', 'vOutro', 'vDescIncond', 'vDescCond', 'vISSRet', 'cRegTrib']),
    ('sem', 'ISSQN', ['vDeducao', 'vOutro', 'vDescIncond', 'vDescCond', 'vISSRet', 'indISS', 'cServico', 'cMun',
                      'cPais', 'nProcesso', 'indIncentivo']),
    ('depois', 'ISSQN', 'cListServ', ['cSitTrib']),
    ('trocar', 'exporta', 'UFSaidaPais', ['UFEmbarq']),
    ('trocar', 'exporta', 'xLocExporta', ['xLocEmbarq']),
    ('sem', 'exporta', ['xLocDespacho']),
]


def carregar(pasta, arquivos):
    tipos, simples, nomes = {}, set(), set()
    for arquivo in arquivos:
        raiz = ET.parse(f'{pasta}/{arquivo}').getroot()
        for t in raiz.iter(XS + 'complexType'):
            if t.get('name'):
                tipos[t.get('name')] = t
        for t in raiz.iter(XS + 'simpleType'):
            if t.get('name'):
                simples.add(t.get('name'))
        for e in raiz.iter(XS + 'element'):
            if e.get('name'):
                nomes.add(e.get('name'))
    return tipos, simples, nomes


def filhos(modelo):
    """(name, element, repeats) of the children in declaration order."""
    r = []

    def visitar(no):
        for f in no:
            if f.tag == XS + 'element':
                if f.get('name'):
                    r.append((f.get('name'), f, f.get('maxOccurs', '1') != '1'))
            elif f.tag in (XS + 'sequence', XS + 'choice', XS + 'all', XS + 'complexType', XS + 'complexContent',
                           XS + 'extension', XS + 'restriction'):
                if f.get('maxOccurs', '1') != '1':
                    raise SystemExit('repeated compositor not handled')
                visitar(f)
    visitar(modelo)
    return r


def modelo_de(elemento, tipos, simples):
    """The element's complex model, or None when it holds text only."""
    tipo = elemento.get('type', '')
    if tipo:
        local = tipo.split(':')[-1]
        if tipo.startswith('xs:') or local in simples or tipo.startswith('ds:'):
            return None
        return tipos[local]
    if elemento.find(XS + 'simpleType') is not None:
        return None
    modelo = elemento.find(XS + 'complexType')
    if modelo is None or modelo.find(XS + 'simpleContent') is not None:
        raise SystemExit(f'element {elemento.get("name")} of no known kind')
    return modelo


def lugares_do_esquema(pasta, versao):
    """{parent: [(child, repeats, text only, ordered)]} and whether each parent has
    more than one model, and every element name of the layout's files."""
    tipos, simples, nomes = carregar(pasta, (f'tiposBasico_v{versao}.xsd', f'leiauteNFe_v{versao}.xsd'))
    infNFe = next(e for e in tipos['TNFe'].iter(XS + 'element') if e.get('name') == 'infNFe')
    ordem, modelos = {}, {}
    pendentes, vistos = [('infNFe', infNFe)], set()
    while pendentes:
        nome, el = pendentes.pop()
        modelo = modelo_de(el, tipos, simples)
        if modelo is None or (nome, id(modelo)) in vistos:
            continue
        vistos.add((nome, id(modelo)))
        modelos.setdefault(nome, set()).add(id(modelo))
        lista = ordem.setdefault(nome, [])
        for filho, fel, repete in filhos(modelo):
            texto = modelo_de(fel, tipos, simples) is None
            antes = next((i for i, f in enumerate(lista) if f[0] == filho), None)
            if antes is None:
                lista.append((filho, repete, texto, True))
            elif lista[antes][2] != texto:
                raise SystemExit(f'{nome}/{filho} holds text in one model and elements in another')
            else:
                # Twice in the parent (in two branches of a choice): no place of its own.
                lista[antes] = (filho, lista[antes][1] or repete, texto, False)
            pendentes.append((filho, fel))
    ambiguos = {p for p, m in modelos.items() if len(m) > 1}
    return ordem, ambiguos, nomes | NOMES_EM_VOLTA


def aplicar(ordem, delta):
    ordem = {p: list(fs) for p, fs in ordem.items()}
    for op, pai, *args in delta:
        lista = ordem[pai]
        nomes = [f[0] for f in lista]
        if op == 'sem':
            for filho in args[0]:
                lista.pop(nomes.index(filho))
                nomes.remove(filho)
        elif op == 'depois':
            ancora, novos = args
            entradas = []
            for filho in novos:
                if filho in nomes:
                    entradas.append(lista.pop(nomes.index(filho)))
                    nomes.remove(filho)
                else:
                    entradas.append((filho, False, True, True))
            i = 0 if ancora is None else nomes.index(ancora) + 1
            lista[i:i] = entradas
        elif op == 'trocar':
            filho, novos = args
            i = nomes.index(filho)
            lista[i:i + 1] = [(n, False, True, True) for n in novos]
        else:
            raise SystemExit(f'unknown change {op}')
    # A group no longer placed anywhere takes its places with it.
    alcancados, pendentes = set(), ['infNFe']
    while pendentes:
        pai = pendentes.pop()
        if pai not in alcancados:
            alcancados.add(pai)
            pendentes += [f[0] for f in ordem.get(pai, ())]
    return {p: fs for p, fs in ordem.items() if p in alcancados}


def aninhados(ordem):
    """Names a parent holds as children and also deeper down: the reader, which
    takes the first of a name in the group, must meet the parent's own first."""
    filhos_de = {p: {f[0] for f in fs} for p, fs in ordem.items()}
    descendentes = {}

    def abaixo(nome, caminho=()):
        if nome in descendentes:
            return descendentes[nome]
        if nome in caminho:
            return set()
        r = set()
        for f in filhos_de.get(nome, ()):
            r |= {f} | abaixo(f, caminho + (nome,))
        descendentes[nome] = r
        return r
    return sorted((pai, n) for pai, fs in filhos_de.items() for n in fs & set().union(*(abaixo(f) for f in fs)))


def escrever(f, sufixo, origem, ordem, ambiguos, nomes):
    f.write(f'// Layout {origem}.\n')
    f.write(f'inline constexpr LugarLeiaute kLugaresLeiaute{sufixo}[] = {{\n')
    pares = sorted((pai, filho, pos if ordenado and pai not in ambiguos else -1, repete, texto)
                   for pai, fs in ordem.items() for pos, (filho, repete, texto, ordenado) in enumerate(fs))
    b = lambda v: 'true' if v else 'false'
    for pai, filho, pos, repete, texto in pares:
        f.write(f'    {{"{pai}", "{filho}", {pos}, {b(repete)}, {b(texto)}}},\n')
    f.write('};\n')
    f.write(f'inline constexpr std::pair<std::string_view, std::string_view> kAninhadosLeiaute{sufixo}[] = {{\n')
    for pai, filho in aninhados(ordem):
        f.write(f'    {{"{pai}", "{filho}"}},\n')
    f.write('};\n')
    f.write(f'inline constexpr std::string_view kNomesLeiaute{sufixo}[] = {{\n')
    for n in sorted(nomes):
        f.write(f'    "{n}",\n')
    f.write('};\n\n')


def main():
    pasta, saida = sys.argv[1], sys.argv[2]
    ordem400, ambiguos400, nomes400 = lugares_do_esquema(pasta, '4.00')
    esquema310, ambiguos310, nomes310 = lugares_do_esquema(pasta, '3.10')
    ordem310 = aplicar(esquema310, DELTA_310)
    ordem200 = aplicar(ordem310, DELTA_200)
    # 2.00 knows the names it places and what stands around infNFe; a name only
    # later layouts place is unknown to it.
    placados = lambda o: {f[0] for fs in o.values() for f in fs}
    nomes200 = (nomes310 - (placados(ordem310) - placados(ordem200))) | placados(ordem200)
    with open(saida, 'w', encoding='utf-8') as f:
        f.write('// Generated by scripts/gerar-leiaute-nfe.py from the layouts\' schemas; do not edit.\n')
        f.write('// Per layout: where each element may stand inside infNFe, {parent, child, place in\n')
        f.write('// the parent\'s sequence (-1: the parent has more than one model), whether it may\n')
        f.write('// repeat, whether it holds text only}; the children a parent also holds deeper\n')
        f.write('// inside it, {parent, child}; every element name the layout knows, inside infNFe\n')
        f.write('// or around it.\n\n')
        escrever(f, '400', '4.00, from leiauteNFe_v4.00.xsd', ordem400, ambiguos400, nomes400 | placados(ordem400))
        escrever(f, '310', '3.10, from leiauteNFe_v3.10.xsd and the places its writer adds', ordem310,
                 ambiguos310, nomes310 | placados(ordem310))
        escrever(f, '200', '2.00, layout 3.10 as changed for 2.00', ordem200, ambiguos310, nomes200)


main()
