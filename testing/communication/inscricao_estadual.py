"""State registrations (IE) as each state's published arithmetic checks them,
written for the fake tax authority: `valida(ie, uf)` for the digits of a
registration as the note carries them."""

import re


def _soma(digitos, pesos):
    return sum(int(c) * p for c, p in zip(digitos, pesos))


def _mod11(soma):
    r = soma % 11
    return 0 if r < 2 else 11 - r


def _menos10(soma):
    d = 11 - soma % 11
    return d - 10 if d > 9 else d


def _padrao9(n, prefixo=""):
    return len(n) == 9 and n.startswith(prefixo) and int(n[8]) == _mod11(_soma(n, range(9, 1, -1)))


def _dois_digitos13(n, prefixo):
    return (len(n) == 13 and n.startswith(prefixo)
            and int(n[11]) == _mod11(_soma(n, [4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]))
            and int(n[12]) == _mod11(_soma(n, [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2])))


def _modulo_dez11(n):
    d = _soma(n[:-1], range(len(n), 1, -1)) * 10 % 11
    return int(n[-1]) == (0 if d == 10 else d)


def _ac(n):
    return _padrao9(n, "01") or _dois_digitos13(n, "01")


def _ap(n):
    if len(n) != 9 or not n.startswith("03"):
        return False
    base = n[:8]
    p, dd = (5, 0) if base < "03017001" else (9, 1) if base <= "03019022" else (0, 0)
    d = 11 - (p + _soma(base, range(9, 1, -1))) % 11
    d = 0 if d == 10 else dd if d == 11 else d
    return int(n[8]) == d


def _ba(n):
    n = n.zfill(9) if len(n) == 8 else n
    if len(n) != 9:
        return False
    m = 11 if n[1] in "679" else 10

    def digito(soma):
        r = soma % m
        if m == 10:
            return 0 if r == 0 else 10 - r
        return 0 if r < 2 else 11 - r

    ultimo = digito(_soma(n[:7], range(8, 1, -1)))
    penultimo = digito(_soma(n[:7] + str(ultimo), range(9, 1, -1)))
    return n[7:] == "%d%d" % (penultimo, ultimo)


def _go(n):
    if len(n) != 9 or n[:2] not in ("10", "11", "15"):
        return False
    r = _soma(n, range(9, 1, -1)) % 11
    faixa = "101031050" <= n[:8] + "0" <= "101199979"
    return int(n[8]) == (0 if r == 0 else (1 if faixa else 0) if r == 1 else 11 - r)


def _mt(n):
    n = n.zfill(11) if len(n) == 9 else n
    return len(n) == 11 and int(n[10]) == _mod11(_soma(n, [3, 2, 9, 8, 7, 6, 5, 4, 3, 2]))


def _mg(n):
    if len(n) != 13:
        return False
    com0 = n[:3] + "0" + n[3:11]
    soma = 0
    for i, c in enumerate(com0):
        v = int(c) * (1 if i % 2 == 0 else 2)
        soma += v // 10 + v % 10
    return (int(n[11]) == (10 - soma % 10) % 10
            and int(n[12]) == _mod11(_soma(n, [3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2])))


def _pr(n):
    return (len(n) == 10 and int(n[8]) == _mod11(_soma(n, [3, 2, 7, 6, 5, 4, 3, 2]))
            and int(n[9]) == _mod11(_soma(n, [4, 3, 2, 7, 6, 5, 4, 3, 2])))


def _pe(n):
    if len(n) == 14:
        return int(n[13]) == _menos10(_soma(n, [5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2]))
    return (len(n) == 9 and int(n[7]) == _mod11(_soma(n, range(8, 1, -1)))
            and int(n[8]) == _mod11(_soma(n, range(9, 1, -1))))


def _rj(n):
    return len(n) == 8 and int(n[7]) == _mod11(_soma(n, [2, 7, 6, 5, 4, 3, 2]))


def _rn(n):
    return len(n) in (9, 10) and n.startswith("20") and _modulo_dez11(n)


def _rs(n):
    return len(n) == 10 and int(n[9]) == _mod11(_soma(n, [2, 9, 8, 7, 6, 5, 4, 3, 2]))


def _ro(n):
    if len(n) == 9:
        return int(n[8]) == _menos10(_soma(n[3:8], [6, 5, 4, 3, 2]))
    return len(n) == 14 and int(n[13]) == _menos10(_soma(n, [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]))


def _rr(n):
    return len(n) == 9 and n.startswith("24") and int(n[8]) == _soma(n, range(1, 9)) % 9


def _sp(n):
    return (len(n) == 12 and int(n[8]) == _soma(n, [1, 3, 4, 5, 6, 7, 8, 10]) % 11 % 10
            and int(n[11]) == _soma(n, [3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2]) % 11 % 10)


def _to(n):
    if len(n) == 11:
        return n[2:4] in ("01", "02", "03", "99") and int(n[10]) == _mod11(
            _soma(n[:2] + n[4:10], range(9, 1, -1)))
    return _padrao9(n)


ESTADOS = {
    "AC": _ac, "AL": lambda n: len(n) == 9 and n.startswith("24") and _modulo_dez11(n), "AP": _ap,
    "AM": _padrao9, "BA": _ba, "CE": _padrao9, "DF": lambda n: _dois_digitos13(n, "07"), "ES": _padrao9,
    "GO": _go, "MA": lambda n: _padrao9(n, "12"), "MT": _mt, "MS": lambda n: _padrao9(n, "28"), "MG": _mg,
    "PA": lambda n: _padrao9(n, "15"), "PB": _padrao9, "PR": _pr, "PE": _pe, "PI": lambda n: _padrao9(n, "19"),
    "RJ": _rj, "RN": _rn, "RS": _rs, "RO": _ro, "RR": _rr, "SC": _padrao9, "SE": _padrao9, "SP": _sp, "TO": _to,
}


def valida(ie, uf):
    """True when the digits are a registration of the state; a state outside
    the table (abroad) has no registration to check."""
    regra = ESTADOS.get(uf)
    if regra is None:
        return uf == "EX"
    return re.fullmatch(r"\d{2,14}", ie or "") is not None and regra(ie)
