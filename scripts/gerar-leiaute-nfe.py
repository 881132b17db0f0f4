#!/usr/bin/env python3
"""Writes the tables of what each element of the NF-e's infNFe may hold, per
layout: for each group's model its children (place in the model's order,
whether one may repeat, whether it holds text only, the model it opens, the
digits an amount may have before and after its point, the form of a field or
attribute typed with digits or as a date) and
the model's content as a tree of sequences, choices and elements with their
minimum occurrences, so a reader can tell order, one branch per choice and
the required children. Layouts 4.00 and 3.10 come from their schemas, with the
places the program's writer adds to 3.10; layout 2.00, whose schema is not
shipped, is 3.10 with the changes the writer and the reader make for it. Run
with the schema folder and the output:
  scripts/gerar-leiaute-nfe.py resources/schemas document/pcnLeiauteNFeTabela.inc
"""
import copy
import re
import sys
import xml.etree.ElementTree as ET

XS = '{http://www.w3.org/2001/XMLSchema}'

# Names every part of the processed note uses outside infNFe.
NOMES_EM_VOLTA = {'nfeProc', 'NFe', 'protNFe', 'infProt', 'Signature', 'SignedInfo', 'CanonicalizationMethod',
                  'SignatureMethod', 'Reference', 'Transforms', 'Transform', 'DigestMethod', 'DigestValue',
                  'SignatureValue', 'KeyInfo', 'X509Data', 'X509Certificate'}

# Changes to a layout's models, in order, applied to every model of the parent:
#   ('sem', parent, [children])            the parent no longer holds them
#   ('depois', parent, anchor, [children]) children placed after anchor (None:
#                                          first; an anchor inside a choice:
#                                          after the choice), optional text
#                                          fields unless named in
#                                          OBRIGATORIOS; one already there moves
#   ('trocar', parent, child, [children])  the children take the child's place
#                                          and its occurrence; a child given as
#                                          (name, form) takes that form (see
#                                          FORMAS) instead of the child's
#   ('forma', parent, child, form)         the child takes that form (None: any
#                                          text)

# What the writer writes at 3.10 beyond the schema: in a transfer of retained
# ICMS (ICMSST, and under the name ICMS60 for a CST 60 transfer) the retained
# FCP and the effective runs of 4.00, the pick-up and delivery places of
# 4.00, and 4.00's barcode of a product without one.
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
    # A product without a barcode is "SEM GTIN", as 4.00 writes it.
    ('forma', 'prod', 'cEAN', None),
    ('forma', 'prod', 'cEANTrib', None),
]

# Layout 2.00: dates without time zone, the referenced documents after the
# municipality, no destination or consumer indicators, no payments, the old
# export and service fields, ICMS40's own vICMS, no ICMS relief elsewhere.
DELTA_200 = [
    ('trocar', 'ide', 'dhEmi', [('dEmi', 'data')]),
    ('trocar', 'ide', 'dhSaiEnt', [('dSaiEnt', 'data'), ('hSaiEnt', 'hora')]),
    ('forma', 'ide', 'dhCont', 'dataHoraSemFuso'),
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
    # 2.00's list of services numbered its items without the dot; its
    # recipient, with no indIEDest, may be ISENTO.
    ('forma', 'ISSQN', 'cListServ', None),
    ('forma', 'dest', 'IE', None),
]
# Fields a change places that the layout requires.
OBRIGATORIOS = {('ISSQN', 'cSitTrib')}


def carregar(pasta, arquivos):
    tipos, simples, nomes = {}, {}, set()
    for arquivo in arquivos:
        raiz = ET.parse(f'{pasta}/{arquivo}').getroot()
        for t in raiz.iter(XS + 'complexType'):
            if t.get('name'):
                tipos[t.get('name')] = t
        for t in raiz.iter(XS + 'simpleType'):
            if t.get('name'):
                simples[t.get('name')] = t
        for e in raiz.iter(XS + 'element'):
            if e.get('name'):
                nomes.add(e.get('name'))
    return tipos, simples, nomes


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


# A node of a model's content: {'tipo': 'elem' | 'seq' | 'choice', 'min': int,
# and for an element 'nome', 'repete', 'texto', 'modelo' (the key of the model it
# opens), 'valor' (an amount's digits before and after the point, see
# valor_de), for a compositor 'filhos'}.
def elemento(nome, minimo, repete=False, texto=True, modelo=None, valor=(0, 0), forma=None):
    return {'tipo': 'elem', 'nome': nome, 'min': minimo, 'repete': repete, 'texto': texto, 'modelo': modelo,
            'valor': valor, 'forma': forma}


def valor_de(elemento):
    """(digits before the point, at most after it) of an amount's type, e.g.
    TDec_1302 (13, 2), TDec_0302a04 (3, 4); (0, 0) for anything else. None of
    them takes a sign."""
    achado = re.fullmatch(r'TDec_(\d\d)v?(\d\d)(?:a(\d\d))?[A-Za-z0-9]*', elemento.get('type', ''))
    if not achado:
        if 'TDec' in elemento.get('type', ''):
            raise SystemExit(f'amount type {elemento.get("type")} not understood')
        return (0, 0)
    inteiros, decimais, ate = achado.groups()
    return (int(inteiros), int(ate or decimais))


# A form is (kind, pattern, what it asks for, its longest text, description):
# the schema's own pattern, or its enumeration as one, in the syntax both the
# schema and ECMAScript read, kept to be quoted and tested against; and what
# the program checks instead of it, by kind:
#   'Algarismos'  digits: alternatives, each a run of digit sets, every set
#                 (a mask of the digits it takes) with its least and most
#                 count, only the last run's counts apart (see corridas)
#   'Lista'       one of the enumeration's values, as written
#   'Data', 'Hora', 'DataHora', 'DataHoraFuso'
#                 a date that exists in 2000 to 2099, a time of day, both
#                 joined by 'T', and that followed by a zone from -11:00 to
#                 +12:00 in whole hours: the known patterns below, checked by
#                 hand.
# Where a pattern's class holds a comma among digits ("[1,3-9]", "[\-,\+]"),
# the comma separates what the class takes and is not taken itself: the
# program is stricter than such a pattern.
_DATA = ('(((20(([02468][048])|([13579][26]))-02-29))|(20[0-9][0-9])-((((0[1-9])|(1[0-2]))-((0[1-9])|(1\\d)|'
         '(2[0-8])))|((((0[13578])|(1[02]))-31)|(((0[1,3-9])|(1[0-2]))-(29|30)))))')
_HORA = '(([0-1][0-9])|([2][0-3])):([0-5][0-9]):([0-5][0-9])'
# Dates by the name of their type; 2.00's kinds, which its writer writes
# without a time zone, by the name its changes give.
FORMAS = {
    'TData': ('Data', _DATA, 'uma data que exista, no formato AAAA-MM-DD', 10, ()),
    'TDateTimeUTC': ('DataHoraFuso',
                     _DATA + 'T(20|21|22|23|[0-1]\\d):[0-5]\\d:[0-5]\\d([\\-,\\+](0[0-9]|10|11):00|([\\+](12):00))',
                     'uma data e hora que existam, no formato AAAA-MM-DDThh:mm:ss seguido do fuso horário '
                     '(como -03:00)', 25, ()),
    'TTime': ('Hora', _HORA, 'uma hora no formato hh:mm:ss', 8, ()),
}
FORMAS['data'] = FORMAS['TData']
FORMAS['hora'] = FORMAS['TTime']
FORMAS['dataHoraSemFuso'] = ('DataHora', '(' + _DATA + ')T' + _HORA, 'uma data e hora que existam, no formato '
                             'AAAA-MM-DDThh:mm:ss', 19, ())


def _arvore(padrao):
    import re._parser as parser
    return parser.parse(padrao)


def _so_algarismos(nos):
    """Whether every character the parsed pattern takes is a digit (a comma
    inside a class, which the schemas write between digits, is taken too)."""
    import re._constants as c
    for op, av in nos:
        if op == c.LITERAL:
            if not chr(av).isdigit():
                return False
        elif op == c.IN:
            for iop, iav in av:
                if iop == c.LITERAL and (chr(iav).isdigit() or chr(iav) == ','):
                    continue
                if iop == c.RANGE and '0' <= chr(iav[0]) and chr(iav[1]) <= '9':
                    continue
                if iop == c.CATEGORY and iav == c.CATEGORY_DIGIT:
                    continue
                return False
        elif op == c.SUBPATTERN:
            if not _so_algarismos(av[-1]):
                return False
        elif op == c.BRANCH:
            if not all(_so_algarismos(r) for r in av[1]):
                return False
        elif op in (c.MAX_REPEAT, c.MIN_REPEAT):
            if not _so_algarismos(av[2]):
                return False
        else:
            return False
    return True


def _mascara(op, av, padrao):
    """The digits a literal or a class takes, as a mask (bit d for digit d); a
    comma in a class is passed over (see FORMAS)."""
    import re._constants as c
    itens = [(op, av)] if op == c.LITERAL else av
    mascara = 0
    for iop, iav in itens:
        if iop == c.LITERAL and chr(iav).isdigit() and chr(iav) <= '9':
            mascara |= 1 << int(chr(iav))
        elif iop == c.LITERAL and chr(iav) == ',' and op == c.IN:
            continue
        elif iop == c.RANGE and '0' <= chr(iav[0]) <= chr(iav[1]) <= '9':
            for d in range(int(chr(iav[0])), int(chr(iav[1])) + 1):
                mascara |= 1 << d
        elif iop == c.CATEGORY and iav == c.CATEGORY_DIGIT:
            mascara |= 0x3ff
        else:
            raise SystemExit(f'pattern {padrao}: a class the digit matcher cannot take')
    if not mascara:
        raise SystemExit(f'pattern {padrao}: a class that takes no digit')
    return mascara


def _alternativas(nos, padrao):
    """The parsed digits pattern as alternatives, each a list of runs (mask,
    least, most)."""
    import re._constants as c
    alternativas = [[]]
    for op, av in nos:
        if op in (c.LITERAL, c.IN):
            opcoes = [[(_mascara(op, av, padrao), 1, 1)]]
        elif op == c.SUBPATTERN:
            opcoes = _alternativas(av[-1], padrao)
        elif op == c.BRANCH:
            opcoes = [a for ramo in av[1] for a in _alternativas(ramo, padrao)]
        elif op == c.MAX_REPEAT and len(av[2]) == 1 and av[2][0][0] in (c.LITERAL, c.IN):
            opcoes = [[(_mascara(*av[2][0], padrao), av[0], av[1])]]
        else:
            raise SystemExit(f'pattern {padrao}: a construct the digit matcher cannot take')
        alternativas = [a + o for a in alternativas for o in opcoes]
    return alternativas


def corridas(arvore, padrao):
    """The digit matcher's description of a parsed digits pattern: a tuple of
    alternatives, each a tuple of runs (mask, least, most). Every run but an
    alternative's last has one count, so each digit's run is known from its
    position; a pattern that cannot be so written fails here."""
    r = []
    for alternativa in _alternativas(arvore, padrao):
        if any(minimo != maximo for _, minimo, maximo in alternativa[:-1]):
            raise SystemExit(f'pattern {padrao}: a run of varying length before the last')
        r.append(tuple(alternativa))
    r = tuple(r)
    _conferir_corridas(r, padrao)
    return r


def _casa(descricao, texto):
    """The digit matcher, as the program runs it."""
    for alternativa in descricao:
        fixos = sum(minimo for _, minimo, _ in alternativa[:-1])
        _, minimo, maximo = alternativa[-1] if alternativa else (0, 0, 0)
        if not fixos + minimo <= len(texto) <= fixos + maximo:
            continue
        p, casou = 0, True
        for i, (mascara, minimo, _) in enumerate(alternativa):
            n = len(texto) - p if i == len(alternativa) - 1 else minimo
            casou = casou and all(c in '0123456789' and mascara >> int(c) & 1 for c in texto[p:p + n])
            p += n
        if casou:
            return True
    return False


def _conferir_corridas(descricao, padrao):
    """The description takes what the pattern does, its classes' commas
    apart, on every text of up to three digits or commas and on texts of
    digits around each length it takes; otherwise the generator fails."""
    import itertools
    esperado = re.compile(re.sub(r'\[[^\]]*\]', lambda m: m.group(0).replace(',', ''), padrao))
    textos = [''.join(t) for n in range(4) for t in itertools.product('0123456789,', repeat=n)]
    for n in range(1, 47):
        textos += [d * n for d in '0123456789'] + ['1' + '0' * (n - 1), '9' * (n - 1) + '0', ',' * n]
    for t in textos:
        if _casa(descricao, t) != bool(esperado.fullmatch(t)):
            raise SystemExit(f'pattern {padrao}: the digit matcher and the pattern differ on "{t}"')


def _tamanhos(nos):
    """The lengths of the texts the parsed pattern takes."""
    import re._constants as c
    r = {0}
    for op, av in nos:
        if op in (c.LITERAL, c.IN):
            d = {1}
        elif op == c.SUBPATTERN:
            d = _tamanhos(av[-1])
        elif op == c.BRANCH:
            d = set().union(*(_tamanhos(x) for x in av[1]))
        elif op in (c.MAX_REPEAT, c.MIN_REPEAT):
            if av[1] == c.MAXREPEAT:
                raise SystemExit('unbounded digits pattern')
            um = _tamanhos(av[2])
            d = set()
            for vezes in range(av[0], av[1] + 1):
                atual = {0}
                for _ in range(vezes):
                    atual = {a + b for a in atual for b in um}
                d |= atual
        else:
            raise SystemExit(f'pattern node {op} not handled')
        r = {a + b for a in r for b in d}
    return r


def _faixa(padrao, maximo):
    """(least, most) when a short digits pattern takes exactly the numbers
    from one to the other written without leading zeros; None otherwise."""
    if maximo > 3 or re.fullmatch(r'\[0-9\]\{\d+(,\d+)?\}', padrao):
        return None
    sem_virgula = re.sub(r'\[[^\]]*\]', lambda m: m.group(0).replace(',', ''), padrao)
    aceitos = []
    for n in range(1, maximo + 1):
        aceitos += [t for t in (str(i).zfill(n) for i in range(10 ** n)) if re.fullmatch(sem_virgula, t)]
    numeros = sorted(int(t) for t in aceitos)
    if not numeros or aceitos != sorted(map(str, numeros), key=lambda t: (len(t), t)) or \
            numeros != list(range(numeros[0], numeros[-1] + 1)):
        return None
    return numeros[0], numeros[-1]


def _algarismos(tamanhos):
    t = sorted(tamanhos - {0})
    if len(t) == 1:
        texto = f'{t[0]} algarismo' + ('s' if t[0] > 1 else '')
    elif t == list(range(t[0], t[-1] + 1)) and len(t) > 2:
        texto = f'{t[0]} a {t[-1]} algarismos'
    else:
        texto = ', '.join(map(str, t[:-1])) + f' ou {t[-1]} algarismos'
    return 'um número de ' + texto + (', ou nada' if 0 in tamanhos else '')


def forma_de(elemento, simples):
    """The form of a field typed with digits (a pattern of digits alone, or an
    enumeration of numbers such as a list of rates), or as a date; None for
    any other text."""
    tipo = elemento.get('type', '').split(':')[-1]
    st = simples.get(tipo) if tipo else elemento.find(XS + 'simpleType')
    restricao = None if st is None else st.find(XS + 'restriction')
    if restricao is None:
        return None
    if tipo in FORMAS:
        if [p.get('value') for p in restricao.findall(XS + 'pattern')] != [FORMAS[tipo][1]]:
            raise SystemExit(f'{tipo} is not the date type known here')
        return FORMAS[tipo]
    numeros = [e.get('value') for e in restricao.findall(XS + 'enumeration')]
    if numeros:
        if not all(re.fullmatch(r'[0-9]+(\.[0-9]+)?', n) for n in numeros):
            return None
        lista = numeros if len(numeros) <= 12 else None
        pede = (('o valor ' + lista[0]) if lista and len(lista) == 1 else
                ('um destes valores: ' + ', '.join(lista[:-1]) + ' ou ' + lista[-1]) if lista else
                f'um dos {len(numeros)} códigos que o leiaute admite')
        return ('Lista', '|'.join(n.replace('.', '\\.') for n in numeros), pede, max(map(len, numeros)),
                tuple(numeros))
    base = restricao.get('base', '')
    padroes = [p.get('value') for p in restricao.findall(XS + 'pattern')]
    if not padroes or base != 'xs:string':
        return None
    padrao = '|'.join(padroes) if len(padroes) == 1 else '|'.join(f'({p})' for p in padroes)
    arvore = _arvore(padrao)
    if not _so_algarismos(arvore):
        return None
    tamanhos = _tamanhos(arvore)
    pede = _algarismos(tamanhos)
    faixa = _faixa(padrao, max(tamanhos))
    if faixa:
        pede = f'um número de {faixa[0]} a {faixa[1]}, sem zeros à esquerda'
    elif not re.fullmatch(r'\[0-9\]\{\d+(,\d+)?\}', padrao):
        pede += ', no padrão ' + padrao
    return ('Algarismos', padrao, pede, max(tamanhos), corridas(arvore, padrao))


def esquema(pasta, versao):
    """{model key: (parent name, root node)}, the key of infNFe's model and every
    element name of the layout's files."""
    tipos, simples, nomes = carregar(pasta, (f'tiposBasico_v{versao}.xsd', f'leiauteNFe_v{versao}.xsd'))
    infNFe = next(e for e in tipos['TNFe'].iter(XS + 'element') if e.get('name') == 'infNFe')
    modelos = {}

    def chave(nome, el):
        m = modelo_de(el, tipos, simples)
        return None if m is None else (nome, id(m))

    def conteudo(no):
        r = []
        for f in no:
            if f.tag == XS + 'element':
                if not f.get('name'):
                    continue
                k = chave(f.get('name'), f)
                r.append(elemento(f.get('name'), int(f.get('minOccurs', '1')), f.get('maxOccurs', '1') != '1',
                                  k is None, k, valor_de(f), forma_de(f, simples) if k is None else None))
                if k is not None and k not in modelos:
                    modelos[k] = None
                    modelos[k] = (k[0], raiz_de(modelo_de(f, tipos, simples)))
            elif f.tag in (XS + 'sequence', XS + 'choice'):
                if f.get('maxOccurs', '1') != '1':
                    raise SystemExit('repeated compositor not handled')
                r.append({'tipo': 'seq' if f.tag == XS + 'sequence' else 'choice',
                          'min': int(f.get('minOccurs', '1')), 'filhos': conteudo(f)})
            elif f.tag in (XS + 'complexType', XS + 'complexContent', XS + 'extension', XS + 'restriction'):
                r += conteudo(f)
            elif f.tag == XS + 'all':
                raise SystemExit('xs:all not handled')
        return r

    def atributos_de(modelo):
        """(name, form, required) of the model's attributes that have a form."""
        r, pendentes = [], [modelo]
        while pendentes:
            for f in pendentes.pop(0):
                if f.tag == XS + 'attribute':
                    forma = forma_de(f, simples)
                    if forma:
                        r.append((f.get('name'), forma, f.get('use') == 'required'))
                elif f.tag in (XS + 'complexContent', XS + 'extension', XS + 'restriction'):
                    pendentes.append(f)
        return tuple(r)

    def raiz_de(modelo):
        return {'tipo': 'seq', 'min': 1, 'filhos': conteudo(modelo), 'atributos': atributos_de(modelo)}

    k = chave('infNFe', infNFe)
    modelos[k] = None
    modelos[k] = ('infNFe', raiz_de(modelo_de(infNFe, tipos, simples)))
    return modelos, k, nomes | NOMES_EM_VOLTA


def elementos(no):
    if no['tipo'] == 'elem':
        yield no
    else:
        for f in no['filhos']:
            yield from elementos(f)


def podar(no):
    """Drops compositors left empty; False when `no` itself is."""
    if no['tipo'] == 'elem':
        return True
    no['filhos'] = [f for f in no['filhos'] if podar(f)]
    return bool(no['filhos'])


def localizar(no, nome):
    """(container, index) of the element `nome` under `no`."""
    if no['tipo'] != 'elem':
        for i, f in enumerate(no['filhos']):
            if f['tipo'] == 'elem' and f['nome'] == nome:
                return no, i
            achado = localizar(f, nome)
            if achado:
                return achado
    return None


def conteiner(raiz, alvo):
    """(container, index) of node `alvo` under raiz."""
    if raiz['tipo'] != 'elem':
        for i, f in enumerate(raiz['filhos']):
            if f is alvo:
                return raiz, i
            achado = conteiner(f, alvo)
            if achado:
                return achado
    return None


def campos(modelos):
    """{(parent, child) and child: (amount format, form)} of every field the
    models place that is an amount or has a form; by the child's name alone
    where every parent gives it the same."""
    r, por_nome = {}, {}
    for nome, raiz in modelos.values():
        for e in elementos(raiz):
            if e['valor'][1] or e['forma']:
                r[(nome, e['nome'])] = (e['valor'], e['forma'])
                por_nome.setdefault(e['nome'], set()).add((e['valor'], e['forma']))
    r.update({n: next(iter(v)) for n, v in por_nome.items() if len(v) == 1})
    return r


def aplicar(modelos, inicio, delta, formatos):
    """The models changed by `delta`; a field a change places anew takes its
    amount format and form from `formatos` (the later layout's, see campos),
    by its parent or else by its name."""
    modelos = copy.deepcopy(modelos)
    for op, pai, *args in delta:
        raizes = [r for (nome, r) in modelos.values() if nome == pai]
        if not raizes:
            raise SystemExit(f'no model of {pai}')
        for raiz in raizes:
            if op == 'sem':
                for filho in args[0]:
                    achado = localizar(raiz, filho)
                    if not achado:
                        raise SystemExit(f'{pai} has no {filho}')
                    achado[0]['filhos'].pop(achado[1])
                podar(raiz)
            elif op == 'depois':
                ancora, novos = args
                entradas = []
                for filho in novos:
                    achado = localizar(raiz, filho)
                    if achado:
                        entradas.append(achado[0]['filhos'].pop(achado[1]))
                    else:
                        valor, forma = formatos.get((pai, filho), formatos.get(filho, ((0, 0), None)))
                        entradas.append(elemento(filho, 1 if (pai, filho) in OBRIGATORIOS else 0, valor=valor,
                                                 forma=forma))
                podar(raiz)
                if ancora is None:
                    lugar, i = raiz, 0
                else:
                    lugar, i = localizar(raiz, ancora)
                    while lugar['tipo'] == 'choice':
                        lugar, i = conteiner(raiz, lugar)
                    i += 1
                lugar['filhos'][i:i] = entradas
            elif op == 'trocar':
                filho, novos = args
                lugar, i = localizar(raiz, filho)
                velho = lugar['filhos'][i]
                # The old layout's field holds what its successor's does,
                # unless given a form of its own.
                lugar['filhos'][i:i + 1] = [
                    elemento(n, velho['min'], valor=velho['valor'], forma=velho['forma']) if isinstance(n, str) else
                    elemento(n[0], velho['min'], valor=velho['valor'], forma=FORMAS[n[1]]) for n in novos]
            elif op == 'forma':
                filho, forma = args
                lugar, i = localizar(raiz, filho)
                lugar['filhos'][i]['forma'] = FORMAS[forma] if forma else None
            else:
                raise SystemExit(f'unknown change {op}')
    # A group no longer placed anywhere takes its model with it.
    alcancados, pendentes = set(), [inicio]
    while pendentes:
        k = pendentes.pop()
        if k not in alcancados:
            alcancados.add(k)
            pendentes += [e['modelo'] for e in elementos(modelos[k][1]) if e['modelo']]
    return {k: m for k, m in modelos.items() if k in alcancados}


def placados(modelos):
    return {e['nome'] for _, r in modelos.values() for e in elementos(r)}


def aninhados(modelos):
    """Names a parent holds as children and also deeper down: the reader, which
    takes the first of a name in the group, must meet the parent's own first."""
    filhos_de = {}
    for nome, r in modelos.values():
        filhos_de.setdefault(nome, set()).update(e['nome'] for e in elementos(r))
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


def escrever(f, sufixo, origem, modelos, inicio, nomes, formas):
    b = lambda v: 'true' if v else 'false'
    pares = aninhados(modelos)
    aninham = {p for p, _ in pares}
    ordem = sorted(modelos, key=lambda k: (k != inicio, modelos[k][0], str(modelos[k][1])))
    indice = {k: i for i, k in enumerate(ordem)}
    lugares, nos, escolhas, linhas, atributos = [], [], [], [], []
    for k in ordem:
        nome, raiz = modelos[k]
        todos = list(elementos(raiz))
        nomes_filhos = sorted({e['nome'] for e in todos})
        if len(nomes_filhos) > 64:
            raise SystemExit(f'{nome} has more than 64 children')
        bit = {n: i for i, n in enumerate(nomes_filhos)}
        vezes = {n: sum(1 for e in todos if e['nome'] == n) for n in nomes_filhos}
        posicao = {}
        for i, e in enumerate(todos):
            posicao.setdefault(e['nome'], i)
        primeiro_lugar = len(lugares)
        for n in nomes_filhos:
            es = [e for e in todos if e['nome'] == n]
            if len({(e['texto'], e['modelo'], e['valor'], e['forma']) for e in es}) > 1:
                raise SystemExit(f'{nome}/{n} of two kinds')
            forma = es[0]['forma']
            lugares.append((n, posicao[n] if vezes[n] == 1 else -1, any(e['repete'] for e in es), es[0]['texto'],
                            indice[es[0]['modelo']] if es[0]['modelo'] else -1, *es[0]['valor'],
                            formas.setdefault(forma, len(formas)) if forma else -1))
        # The tree, each compositor's children in a run of their own.
        def mascara(no):
            if no['tipo'] == 'elem':
                return 1 << bit[no['nome']]
            r = 0
            for x in no['filhos']:
                r |= mascara(x)
            return r

        def alocar():
            i = len(nos)
            nos.append(None)
            return i

        def preencher(no, i):
            if no['tipo'] == 'elem':
                nos[i] = ('Elemento', no['min'] >= 1, mascara(no), bit[no['nome']], 0)
                return
            inicio_filhos = len(nos)
            idx = [alocar() for _ in no['filhos']]
            nos[i] = ('Sequencia' if no['tipo'] == 'seq' else 'Escolha', no['min'] >= 1, mascara(no), inicio_filhos,
                      len(idx))
            if no['tipo'] == 'choice':
                escolhas.append(i)
            for x, j in zip(no['filhos'], idx):
                preencher(x, j)
        primeira_escolha = len(escolhas)
        r = alocar()
        preencher(raiz, r)
        # Required through required sequences only: the mask says it all when no
        # choice or optional run asks for more.
        obrigatorios = 0
        simples = True

        def percorrer(no):
            nonlocal obrigatorios, simples
            if no['tipo'] == 'elem':
                if no['min'] >= 1:
                    obrigatorios |= 1 << bit[no['nome']]
                return
            if no['tipo'] == 'choice' or no['min'] < 1:
                if any(e['min'] >= 1 for e in elementos(no)) or no['tipo'] == 'choice':
                    simples = False
                return
            for x in no['filhos']:
                percorrer(x)
        percorrer(raiz)
        primeiro_atributo = len(atributos)
        for n, forma, exigido in raiz.get('atributos', ()):
            atributos.append((n, formas.setdefault(forma, len(formas)), exigido))
        linhas.append((nome, primeiro_lugar, len(nomes_filhos), r, primeira_escolha,
                       len(escolhas) - primeira_escolha, obrigatorios, simples, nome in aninham, primeiro_atributo,
                       len(atributos) - primeiro_atributo))

    f.write(f'// Layout {origem}.\n')
    f.write(f'inline constexpr ModeloLeiaute kModelosLeiaute{sufixo}[] = {{\n')
    for nome, pl, ql, r, pe, qe, ob, si, an, pa, qa in linhas:
        f.write(f'    {{"{nome}", {pl}, {ql}, {r}, {pe}, {qe}, 0x{ob:x}u, {b(si)}, {b(an)}, {pa}, {qa}}},\n')
    f.write('};\n')
    f.write(f'inline constexpr AtributoLeiaute kAtributosLeiaute{sufixo}[] = {{\n')
    for n, forma, exigido in atributos:
        f.write(f'    {{"{n}", {forma}, {b(exigido)}}},\n')
    f.write('};\n')
    f.write(f'inline constexpr LugarLeiaute kLugaresLeiaute{sufixo}[] = {{\n')
    for n, pos, rep, tx, mo, inteiros, decimais, forma in lugares:
        f.write(f'    {{"{n}", {pos}, {b(rep)}, {b(tx)}, {mo}, {inteiros}, {decimais}, {forma}}},\n')
    f.write('};\n')
    f.write(f'inline constexpr NoLeiaute kNosLeiaute{sufixo}[] = {{\n')
    for tipo, ob, m, p, q in nos:
        f.write(f'    {{NoLeiaute::{tipo}, {b(ob)}, 0x{m:x}u, {p}, {q}}},\n')
    f.write('};\n')
    f.write(f'inline constexpr int kEscolhasLeiaute{sufixo}[] = {{\n')
    for i in escolhas:
        f.write(f'    {i},\n')
    f.write('};\n')
    f.write(f'inline constexpr std::pair<std::string_view, std::string_view> kAninhadosLeiaute{sufixo}[] = {{\n')
    for pai, filho in pares:
        f.write(f'    {{"{pai}", "{filho}"}},\n')
    f.write('};\n')
    f.write(f'inline constexpr std::string_view kNomesLeiaute{sufixo}[] = {{\n')
    for n in sorted(nomes):
        f.write(f'    "{n}",\n')
    f.write('};\n\n')


def main():
    pasta, saida = sys.argv[1], sys.argv[2]
    modelos400, inicio400, nomes400 = esquema(pasta, '4.00')
    esquema310, inicio310, nomes310 = esquema(pasta, '3.10')
    formatos = campos(modelos400)
    modelos310 = aplicar(esquema310, inicio310, DELTA_310, formatos)
    modelos200 = aplicar(modelos310, inicio310, DELTA_200, formatos)
    # A layout knows the names of its own schema: a field of a later layout is
    # passed over like any other name it does not know, even where its writer
    # places one. 2.00 knows the names it places and what stands around infNFe.
    do_escritor = placados(modelos310) - nomes310
    nomes200 = (nomes310 - (placados(modelos310) - placados(modelos200))) | (placados(modelos200) - do_escritor)
    with open(saida, 'w', encoding='utf-8') as f:
        f.write('// Generated by scripts/gerar-leiaute-nfe.py from the layouts\' schemas; do not edit.\n')
        f.write('// Per layout: each group\'s model {parent, first place, places, root node, first\n')
        f.write('// choice, choices, children required by mask, whether the mask says all, whether\n')
        f.write('// a child may also stand deeper inside it, its first attribute with a form and\n')
        f.write('// how many}, the first being infNFe\'s; those attributes {name, form, whether\n')
        f.write('// required}; its places\n')
        f.write('// by name {child, place in the model\'s order (-1: twice in it), whether it may\n')
        f.write('// repeat, whether it holds text only, the model it opens, for an amount its\n')
        f.write('// digits before the point and at most after it, for a field typed with digits\n')
        f.write('// or as a date its form in kFormasLeiaute or -1}; the content trees\n')
        f.write('// {kind, required, mask of the places under it, first child node or the place,\n')
        f.write('// children}; the choices\' nodes; the children a parent also holds deeper inside\n')
        f.write('// it, {parent, child}; every element name the layout knows, inside infNFe or\n')
        f.write('// around it.\n\n')
        formas = {}
        escrever(f, '400', '4.00, from leiauteNFe_v4.00.xsd', modelos400, inicio400,
                 nomes400 | placados(modelos400), formas)
        escrever(f, '310', '3.10, from leiauteNFe_v3.10.xsd and the places its writer adds', modelos310,
                 inicio310, nomes310, formas)
        escrever(f, '200', '2.00, layout 3.10 as changed for 2.00', modelos200, inicio310, nomes200, formas)
        c = lambda t: '"' + t.replace('\\', '\\\\').replace('"', '\\"') + '"'
        # The forms, each kind's description in a run of its own table.
        corridas_, alternativas, valores, linhas = [], [], [], []
        for (tipo, padrao, pede, maximo, descricao), _ in sorted(formas.items(), key=lambda x: x[1]):
            if tipo == 'Algarismos':
                primeira = len(alternativas)
                for alternativa in descricao:
                    alternativas.append((len(corridas_), len(alternativa)))
                    corridas_ += alternativa
                quantas = len(alternativas) - primeira
            elif tipo == 'Lista':
                primeira, quantas = len(valores), len(descricao)
                valores += descricao
            else:
                primeira, quantas = 0, 0
            linhas.append((tipo, primeira, quantas, padrao, pede, maximo))
        f.write('// The digit forms\' runs {digits taken, by bit, least and most count} and\n')
        f.write('// alternatives {first run, runs}; the values of the lists.\n')
        f.write('inline constexpr CorridaForma kCorridasFormas[] = {\n')
        for mascara, minimo, maximo in corridas_:
            f.write(f'    {{0x{mascara:03x}, {minimo}, {maximo}}},\n')
        f.write('};\n')
        f.write('inline constexpr AlternativaForma kAlternativasFormas[] = {\n')
        for primeira, quantas in alternativas:
            f.write(f'    {{{primeira}, {quantas}}},\n')
        f.write('};\n')
        f.write('inline constexpr std::string_view kValoresFormas[] = {\n')
        for v in valores:
            f.write(f'    {c(v)},\n')
        f.write('};\n')
        f.write('// The forms of every layout {kind, its first alternative or value, how many,\n')
        f.write('// the schema\'s pattern, what it asks for, its longest text}.\n')
        f.write('inline constexpr FormaLeiaute kFormasLeiaute[] = {\n')
        for tipo, primeira, quantas, padrao, pede, maximo in linhas:
            f.write(f'    {{FormaLeiaute::{tipo}, {primeira}, {quantas}, {c(padrao)}, {c(pede)}, {maximo}}},\n')
        f.write('};\n')

main()
