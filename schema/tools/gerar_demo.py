#!/usr/bin/env python3
"""Writes the demo office (schema/demo/*.sql).

Deterministic: the same run gives the same files.  CPF and CNPJ numbers get
their check digits computed here; amounts are computed with Decimal and
rounded half away from zero (fees) or truncated (readjusted rents), as the
system does.

Usage: python3 schema/tools/gerar_demo.py [OUTPUT_DIR]   (default schema/demo)
"""
import os
import random
import sys
from datetime import date, timedelta
from decimal import Decimal, ROUND_HALF_UP, ROUND_DOWN

RNG = random.Random(52)
D2 = Decimal("0.01")


def money(x):
    return Decimal(x).quantize(D2, rounding=ROUND_HALF_UP)


def trunc2(x):
    return Decimal(x).quantize(D2, rounding=ROUND_DOWN)


# ---------------------------------------------------------------- documents

def cpf_digits(base9):
    d = [int(c) for c in base9]
    s = sum(v * w for v, w in zip(d, range(10, 1, -1)))
    d1 = 0 if s % 11 < 2 else 11 - s % 11
    d.append(d1)
    s = sum(v * w for v, w in zip(d, range(11, 1, -1)))
    d2 = 0 if s % 11 < 2 else 11 - s % 11
    return base9 + str(d1) + str(d2)


def cnpj_digits(base12):
    d = [int(c) for c in base12]
    w1 = [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]
    s = sum(v * w for v, w in zip(d, w1))
    d1 = 0 if s % 11 < 2 else 11 - s % 11
    d.append(d1)
    w2 = [6] + w1
    s = sum(v * w for v, w in zip(d, w2))
    d2 = 0 if s % 11 < 2 else 11 - s % 11
    return base12 + str(d1) + str(d2)


def cpf_valid(c):
    c = "".join(ch for ch in c if ch.isdigit())
    return len(c) == 11 and len(set(c)) > 1 and cpf_digits(c[:9]) == c


def cnpj_valid(c):
    c = "".join(ch for ch in c if ch.isdigit())
    return len(c) == 14 and len(set(c)) > 1 and cnpj_digits(c[:12]) == c


# Known numbers, to prove the routines before they are used.
assert cpf_digits("529982247") == "52998224725"
assert cnpj_digits("112223330001") == "11222333000181"

used_docs = set()


def new_cpf():
    while True:
        base = "".join(str(RNG.randint(0, 9)) for _ in range(9))
        if len(set(base)) < 3:
            continue
        c = cpf_digits(base)
        if c not in used_docs:
            used_docs.add(c)
            assert cpf_valid(c)
            return "%s.%s.%s-%s" % (c[:3], c[3:6], c[6:9], c[9:])


def new_cnpj():
    while True:
        base = "".join(str(RNG.randint(0, 9)) for _ in range(8)) + "0001"
        if len(set(base)) < 4:
            continue
        c = cnpj_digits(base)
        if c not in used_docs:
            used_docs.add(c)
            assert cnpj_valid(c)
            return "%s.%s.%s/%s-%s" % (c[:2], c[2:5], c[5:8], c[8:12], c[12:])


# ---------------------------------------------------------------- SQL text

class Raw(str):
    """SQL text written as it is (a typed literal)."""


def q(v):
    if isinstance(v, Raw):
        return str(v)
    if v is None:
        return "NULL"
    if isinstance(v, bool):
        return "'1'" if v else "'0'"
    if isinstance(v, (int, Decimal)):
        return str(v)
    if isinstance(v, date):
        return "DATE '%s'" % v.isoformat()
    return "'" + str(v).replace("'", "''") + "'"


class Out:
    def __init__(self, header):
        self.lines = [header]

    def comment(self, text):
        self.lines.append("")
        self.lines.append("-- " + text)

    def ins(self, table, **cols):
        names = ", ".join(cols.keys())
        vals = ", ".join(q(v) for v in cols.values())
        self.lines.append("INSERT INTO %s (%s) VALUES (%s);" % (table, names, vals))

    def text(self):
        return "\n".join(self.lines) + "\n"


# ---------------------------------------------------------------- addresses

MUNICIPIOS = [
    # code, name, state, federal revenue code
    (1, "Campinas", "SP", 6291),
    (2, "São Paulo", "SP", 7107),
]
BAIRROS = [
    (1, "Cambuí"), (2, "Centro"), (3, "Taquaral"), (4, "Barão Geraldo"),
    (5, "Jardim Guanabara"), (6, "Botafogo"),
    (7, "Pinheiros"), (8, "Vila Mariana"), (9, "Moema"), (10, "Santana"),
    (11, "Tatuapé"), (12, "Perdizes"),
]
LOGRADOUROS = [
    (1, "Coronel Quirino"), (2, "Júlio de Mesquita"), (3, "Maria Monteiro"),
    (4, "Barão de Jaguara"), (5, "Conceição"), (6, "Heitor Penteado"),
    (7, "Albino José Barbosa de Oliveira"), (8, "Barão de Itapura"),
    (9, "Andrade Neves"), (10, "dos Pinheiros"), (11, "Teodoro Sampaio"),
    (12, "Domingos de Morais"), (13, "Ibirapuera"), (14, "Voluntários da Pátria"),
    (15, "Tuiuti"), (16, "Cardoso de Almeida"),
]
# address code, street type, street, district, town, CEP
ENDERECOS = [
    (1, 1, 1, 1, 1, "13025-001"),
    (2, 2, 2, 1, 1, "13025-061"),
    (3, 1, 3, 1, 1, "13025-151"),
    (4, 1, 4, 2, 1, "13015-001"),
    (5, 1, 5, 2, 1, "13010-050"),
    (6, 2, 6, 3, 1, "13087-000"),
    (7, 2, 7, 4, 1, "13084-008"),
    (8, 2, 8, 5, 1, "13073-300"),
    (9, 2, 9, 6, 1, "13020-190"),
    (10, 1, 10, 7, 2, "05422-001"),
    (11, 1, 11, 7, 2, "05405-000"),
    (12, 1, 12, 8, 2, "04010-100"),
    (13, 2, 13, 9, 2, "04029-100"),
    (14, 1, 14, 10, 2, "02011-000"),
    (15, 1, 15, 11, 2, "03307-000"),
    (16, 1, 16, 12, 2, "05013-001"),
]
ADDR_TOWN = {e[0]: e[4] for e in ENDERECOS}

# ---------------------------------------------------------------- persons

FIRST_M = ["José", "João", "Antônio", "Francisco", "Carlos", "Paulo", "Pedro",
           "Lucas", "Marcos", "Luiz", "Gabriel", "Rafael", "Daniel", "Marcelo",
           "Bruno", "Eduardo", "Felipe", "Rodrigo", "Gustavo", "André"]
FIRST_F = ["Maria", "Ana", "Francisca", "Antônia", "Adriana", "Juliana",
           "Márcia", "Fernanda", "Patrícia", "Aline", "Camila", "Beatriz",
           "Larissa", "Renata", "Cláudia", "Luciana", "Vanessa", "Simone"]
SURN = ["Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira",
        "Alves", "Pereira", "Lima", "Gomes", "Costa", "Ribeiro", "Martins",
        "Carvalho", "Almeida", "Lopes", "Soares", "Fernandes", "Vieira",
        "Barbosa", "Rocha", "Dias", "Nascimento", "Andrade", "Moreira",
        "Nunes", "Marques", "Machado", "Mendes", "Freitas", "Cardoso",
        "Teixeira", "Azevedo", "Campos", "Pinto"]


def person_name():
    first = RNG.choice(FIRST_M + FIRST_F)
    a, b = RNG.sample(SURN, 2)
    return "%s %s %s" % (first, a, b)


used_names = set()


def unique_name():
    while True:
        n = person_name()
        if n not in used_names:
            used_names.add(n)
            return n


def email_of(name):
    import unicodedata
    plain = unicodedata.normalize("NFKD", name).encode("ascii", "ignore").decode().lower()
    parts = plain.split()
    return "%s.%s@%s" % (parts[0], parts[-1], RNG.choice(["gmail.com", "hotmail.com", "uol.com.br", "outlook.com"]))


def build():
    files = {}

    # ============================================================ file 1
    o = Out("""/*
  Demo office, part 1: companies, persons with addresses, contacts, groups
  and bank accounts, agencies, the address register, properties with
  owners, shares, values and documents, and the event register.
  Generated by schema/tools/gerar_demo.py; CPF and CNPJ carry valid check
  digits.
*/""")

    o.comment("Address register")
    for c, n, uf, siafi in MUNICIPIOS:
        o.ins("MUNICIPIO", CODIGOMUNICIPIO=c, NOMEMUNIC=n, SIGLAESTADO=uf, CODIGOSIAFI=siafi)
    for c, n in BAIRROS:
        o.ins("BAIRRO", CODIGOBAIRRO=c, NOMEBAIRRO=n)
    for c, n in LOGRADOUROS:
        o.ins("LOGRADORO", CODIGOLOGRADORO=c, NOMELOGRADORO=n)
    for c, tl, lg, ba, mu, cep in ENDERECOS:
        o.ins("ENDERECO", CODIGOENDERECO=c, CODIGOTIPOLOGRADORO=tl, CODIGOLOGRADORO=lg,
              CODIGOBAIRRO=ba, CODIGOMUNICIPIO=mu, CEP=cep, COMPLEMENTO=None)

    o.comment("Agencies of the banks the companies and owners use")
    agencias = [
        # code, bank, number, digit, name
        (1, 1, "3345", "8", "Campinas Centro"),
        (2, 341, "0379", None, "Cambuí"),
        (3, 237, "2156", "3", "Campinas Norte-Sul"),
        (4, 341, "0157", None, "Pinheiros"),
        (5, 237, "0393", "1", "Vila Mariana"),
        (6, 104, "0296", None, "Campinas"),
        (7, 260, "0001", None, "Agência Virtual"),
        (8, 1, "1515", "6", "Paulista"),
    ]
    for c, b, n, dg, nome in agencias:
        o.ins("AGENCIABANC", CODIGOAGENCIABANC=c, CODIGOBANCO=b, NRAGENCIA=n, DGAGENCIA=dg, NOMEAGENCIA=nome)

    # ---- persons
    persons = []   # dict(code, name, kind 1/2, doc, addr, nr, compl, groups)

    def add_person(code, name, kind, addr, nr, compl=None, groups=(), apelido=None):
        doc = new_cpf() if kind == 1 else new_cnpj()
        p = dict(code=code, name=name, kind=kind, doc=doc, addr=addr, nr=nr, compl=compl,
                 groups=list(groups), apelido=apelido)
        persons.append(p)
        return p

    add_person(1, "Vestar Imóveis Ltda", 2, 2, "1520", "Sala 804", apelido="Vestar Campinas")
    add_person(2, "Horizonte Administração de Imóveis Ltda", 2, 11, "1112", "Conjunto 31", apelido="Horizonte SP")

    code = 101
    owners_ind = []
    for i in range(16):
        addr = RNG.choice([1, 3, 4, 6, 7, 8, 9]) if i < 11 else RNG.choice([10, 12, 13, 16])
        owners_ind.append(add_person(code, unique_name(), 1, addr, str(RNG.randint(20, 2400)),
                                     RNG.choice([None, None, "Apto %d" % RNG.randint(11, 184)]), groups=[1]))
        code += 1
    owners_co = [
        add_person(code, "Jequitibá Participações Ltda", 2, 5, "410", "5º andar", groups=[1]),
        add_person(code + 1, "Cardoso & Freitas Empreendimentos Imobiliários Ltda", 2, 9, "88", None, groups=[1]),
        add_person(code + 2, "Paulista Patrimonial S.A.", 2, 13, "2900", "Torre B", groups=[1]),
    ]
    code += 3
    tenants_ind = []
    for i in range(14):
        addr = RNG.choice([1, 2, 3, 6, 8]) if i < 10 else RNG.choice([12, 14, 15])
        tenants_ind.append(add_person(code, unique_name(), 1, addr, str(RNG.randint(10, 1800)),
                                      RNG.choice([None, "Casa 2", "Apto %d" % RNG.randint(11, 122)]), groups=[2]))
        code += 1
    tenants_co = [
        add_person(code, "Padaria Pão Quente do Cambuí Ltda", 2, 1, "905", None, groups=[2]),
        add_person(code + 1, "Clínica Odontológica Sorriso Perfeito Ltda", 2, 12, "1350", "Sala 12", groups=[2]),
    ]
    code += 2
    guarantors = []
    for i in range(4):
        guarantors.append(add_person(code, unique_name(), 1, RNG.choice([3, 4, 7, 16]), str(RNG.randint(30, 990)),
                                     None, groups=[10]))
        code += 1
    insurer = add_person(code, "Segura Lar Companhia de Seguros Gerais", 2, 10, "3500", "12º andar")
    code += 1
    loterica = add_person(code, "Lotérica Trevo da Sorte Ltda", 2, 5, "233", None, groups=[12])
    code += 1

    o.comment("Persons (codes 1 and 2 are the companies)")
    for p in persons:
        o.ins("PESSOAFINANCEIRO", CODIGOPESSOAFIN=p["code"], NOME=p["name"], TIPOINSCFEDERAL=p["kind"],
              INSCFEDERAL=p["doc"], APELIDO=p["apelido"])
    o.comment("Companies")
    o.ins("ESCRITORIO", CODIGOESCRIT=1)
    o.ins("ESCRITORIO", CODIGOESCRIT=2)

    o.comment("Default addresses of the persons")
    for p in persons:
        o.ins("PESSOAENDERECO", CODIGOPESSOAFIN=p["code"], CODIGOENDERECO=p["addr"], PADRAO="1",
              NRENDERECO=p["nr"], COMPLEMENTO=p["compl"])

    o.comment("Contacts: e-mail (kind 7) of the tenants; one takes electronic delivery")
    edoc_tenant = tenants_ind[2]
    for p in tenants_ind + tenants_co + [persons[0], persons[1]]:
        o.ins("PESSOACONTATO", CODIGOPESSOAFIN=p["code"], SEQ=1, TIPOCONTATO=7,
              VALOR=email_of(p["name"]) if p["kind"] == 1 else "financeiro@%s.com.br" % p["name"].split()[0].lower()
              .replace("á", "a").replace("ã", "a").replace("í", "i"),
              EDOC="1" if p is edoc_tenant else "0")

    o.comment("Person groups: 1 owners, 2 tenants, 10 guarantors, 12 lottery agents")
    for p in persons:
        for g in p["groups"]:
            # Tenants post their rent to the receivables account (the settlement's credit line).
            o.ins("PESSOAGRUPO", CODIGOPESSOAFIN=p["code"], TIPOGRUPOPESSOA=g, LCTOSYS="1",
                  CODIGOCONTA=1201 if g == 2 else None)

    o.comment("Bank accounts: own accounts of the companies (person = company) and accounts of the owners")
    contas = [
        # person, account code, agency, number, digit, default, type
        (1, 1, 1, "45872", "3", "1", 1),      # Banco do Brasil
        (1, 2, 2, "28411", "7", "0", 1),      # Itaú
        (1, 3, 3, "0097215", "4", "0", 1),    # Bradesco
        (2, 1, 4, "61209", "2", "1", 1),      # Itaú
        (2, 2, 5, "0044871", "9", "0", 1),    # Bradesco
        (2, 3, 8, "70315", "X", "0", 1),      # Banco do Brasil
    ]
    owner_accounts = {}
    acc_code = 1
    for idx, p in enumerate(owners_ind + owners_co):
        if idx % 3 == 2:
            continue      # these owners are paid in cash or by cheque
        ag = RNG.choice([1, 2, 3, 6, 7])
        contas.append((p["code"], acc_code, ag, str(RNG.randint(10000, 99999)), str(RNG.randint(0, 9)), "1", 1))
        owner_accounts.setdefault(p["code"], []).append(acc_code)
        acc_code += 1
    # the owner whose payout is split over two accounts
    split_owner = owners_ind[0]
    contas.append((split_owner["code"], acc_code, 7, str(RNG.randint(100000, 999999)), str(RNG.randint(0, 9)), "0", 2))
    owner_accounts[split_owner["code"]].append(acc_code)
    acc_code += 1
    for pc, ac, ag, nr, dg, padrao, tipo in contas:
        o.ins("PESSOACONTABANC", CODIGOPESSOAFIN=pc, CODIGOCONTABANC=ac, CODIGOPESSOATITULAR=pc,
              CODIGOAGENCIABANC=ag, NRCONTABANC=nr, DGCONTABANC=dg, PADRAO=padrao, TIPOCONTA=tipo)

    o.comment("Property types and developments")
    tipos = [(1, "Apartamento"), (2, "Casa"), (3, "Sala Comercial"), (4, "Loja"), (5, "Galpão"), (6, "Kitnet")]
    for c, n in tipos:
        o.ins("TPIMOVEL", CODIGOTPIMOVEL=c, DSTPIMOVEL=n)
    o.ins("EMPREENDIMENTO", CODIGOESCRIT=1, CODIGOEMPREEND=1, NOMEEMPRE="Edifício Jequitibá")
    o.ins("EMPREENDIMENTO", CODIGOESCRIT=1, CODIGOEMPREEND=2, NOMEEMPRE="Residencial Parque das Palmeiras")
    o.ins("EMPREENDIMENTO", CODIGOESCRIT=2, CODIGOEMPREEND=1, NOMEEMPRE="Edifício Paulista Office")

    # ---- properties: 20 of company 1 (Campinas), 10 of company 2 (São Paulo)
    props = []
    camp_addr = [1, 2, 3, 4, 5, 6, 7, 8, 9]
    sp_addr = [10, 11, 12, 13, 14, 15, 16]
    for empresa, n, addrs in ((1, 20, camp_addr), (2, 10, sp_addr)):
        for i in range(1, n + 1):
            tp = RNG.choice([1, 1, 1, 2, 2, 3, 4, 6])
            emp = None
            compl = None
            if tp == 1:
                emp = RNG.choice([1, 2]) if empresa == 1 else None
                compl = "Apto %d%02d" % (RNG.randint(1, 15), RNG.randint(1, 4))
            elif tp == 3:
                emp = 1 if empresa == 2 else None
                compl = "Sala %d" % RNG.randint(101, 1520)
            elif tp == 6:
                compl = "Kitnet %d" % RNG.randint(1, 12)
            base = {1: 2100, 2: 2800, 3: 1900, 4: 4200, 5: 7500, 6: 1100}[tp]
            if empresa == 2:
                base = base * 3 // 2
            rent = money(base + RNG.randint(-4, 12) * 50)
            props.append(dict(empresa=empresa, code=i, tp=tp, emp=emp, addr=RNG.choice(addrs),
                              nr=str(RNG.randint(15, 3200)), compl=compl, rent=rent,
                              neg=1, ref="%s-%03d" % ("CPS" if empresa == 1 else "SPO", i)))
    props[19]["neg"] = 0          # a property offered for sale only
    props[18]["neg"] = 2          # rent or sale
    props[5]["neg"] = 2
    o.comment("Properties")
    for p in props:
        o.ins("IMOVEL", CODIGOESCRIT=p["empresa"], CODIGOIMOVEL=p["code"], NEGOCIACAO=p["neg"],
              CODIGOTPIMOVEL=p["tp"], CODIGOEMPREEND=p["emp"], CODIGOENDERECO=p["addr"],
              NRENDERECO=p["nr"], COMPLEMENTO=p["compl"], REF=p["ref"])
    o.comment("Rent asked and municipal tax registration")
    for p in props:
        o.ins("IMOVELVALORES", CODIGOESCRIT=p["empresa"], CODIGOIMOVEL=p["code"], VLRLOCACAO=money(p["rent"]))
        o.ins("IMOVELDOC", CODIGOESCRIT=p["empresa"], CODIGOIMOVEL=p["code"],
              IPTUQUADRA=str(RNG.randint(1, 480)), IPTULOTE=str(RNG.randint(1, 60)))

    # ---- owners and shares
    o.comment("Owners and shares (property 1 of company 1 is split 60/40; one owner splits the payout over two accounts)")
    all_owners = owners_ind + owners_co
    links = []
    for idx, p in enumerate(props):
        if p["empresa"] == 1 and p["code"] == 1:
            links.append((p, owners_ind[1], Decimal("60"), "1"))
            links.append((p, owners_ind[2], Decimal("40"), "0"))
            continue
        if p["empresa"] == 1 and p["code"] == 7:
            links.append((p, owners_ind[3], Decimal("50"), "1"))
            links.append((p, owners_ind[4], Decimal("25"), "0"))
            links.append((p, owners_ind[5], Decimal("25"), "0"))
            continue
        if p["empresa"] == 1 and p["code"] in (2, 12):
            owner = split_owner
        elif p["empresa"] == 1:
            owner = all_owners[(idx * 5) % 12 + 1] if idx % 4 else owners_co[idx % 2]
        else:
            owner = all_owners[11 + (idx % 8)] if idx % 3 else owners_co[2]
        links.append((p, owner, Decimal("100"), "1"))
    for p, owner, share, resp in links:
        accs = owner_accounts.get(owner["code"], [])
        if owner is split_owner:
            kind = 3
        elif accs:
            kind = 2
        else:
            kind = RNG.choice([0, 1])
        o.ins("IMOVELPESSOA", CODIGOESCRIT=p["empresa"], CODIGOIMOVEL=p["code"], CODIGOPESSOAFIN=owner["code"],
              TIPOVINCULO=1, RESPONSAVEL=resp, BAIXA="0", PORCENTAGEM=share.quantize(Decimal("0.000001")),
              TIPOREPASSE=kind)
        if kind == 3:
            a1, a2 = accs[0], accs[1]
            o.ins("IMOVELPESSOAREPASSE", CODIGOESCRIT=p["empresa"], CODIGOIMOVEL=p["code"],
                  CODIGOPESSOAFIN=owner["code"], CODIGOCONTABANC=a1, PORCENTAGEM=Decimal("70.000000"))
            o.ins("IMOVELPESSOAREPASSE", CODIGOESCRIT=p["empresa"], CODIGOIMOVEL=p["code"],
                  CODIGOPESSOAFIN=owner["code"], CODIGOCONTABANC=a2, PORCENTAGEM=Decimal("30.000000"))
    owner_of = {}
    for p, owner, share, resp in links:
        owner_of.setdefault((p["empresa"], p["code"]), []).append(owner)

    # ---- events
    o.comment("Event register: INQUILINO / PROPRIETARIO give the sign of the event on each side")
    eventos = [
        # code, classification, description, synthetic, tenant, owner
        (1, "1", "LOCAÇÃO", 1, 0, 0),
        (101, "1.01", "Aluguel", 0, 1, 0),
        (102, "1.02", "Repasse de Aluguel", 0, 0, 1),
        (103, "1.03", "Bonificação por Pontualidade", 0, -1, 0),
        (104, "1.04", "Taxa de Administração", 0, 0, -1),
        (105, "1.05", "Multa por Atraso", 0, 1, 1),
        (106, "1.06", "Multa Rescisória", 0, 1, 1),
        (2, "2", "ENCARGOS", 1, 0, 0),
        (201, "2.01", "IPTU", 0, 1, 0),
        (202, "2.02", "Condomínio", 0, 1, 0),
        (203, "2.03", "Seguro Incêndio", 0, 1, 0),
        (204, "2.04", "Água e Esgoto", 0, 1, 0),
        (3, "3", "DESCONTOS DO PROPRIETÁRIO", 1, 0, 0),
        (301, "3.01", "IRRF Retido", 0, 0, -1),
        (302, "3.02", "Manutenção e Reparos", 0, 0, -1),
        (303, "3.03", "Reembolso de Despesas", 0, -1, 1),
    ]
    for c, cl, ds, sint, inq, prop in eventos:
        o.ins("EVENTO", CODIGOEVENTO=c, CLASSIFICACAO=cl, DSEVENTO=ds, TIPOCLASSIFICACAO=sint,
              INQUILINO=inq, PROPRIETARIO=prop)
    files["0001_cadastros.sql"] = o.text()

    # ============================================================ file 2
    o = Out("""/*
  Demo office, part 2: company configuration and standard events, the
  financial integration (accounts, histories, configuration), bank-slip and
  payment-remittance configurations, IRRF tables and the IGP-M and IPCA
  indexes.
*/""")
    o.comment("Company configuration: standard rates and events")
    for e in (1, 2):
        o.ins("EMPRESACONFIGURACAO", CODIGOESCRIT=e,
              PORCPADRTXADMIN=Decimal("10.000000") if e == 1 else Decimal("8.000000"),
              PORCMINTXADMIN=Decimal("6.000000"),
              TAXAMULTAPADRAO=Decimal("10.000000"), TAXAJUROPADRAO=Decimal("1.000000"),
              CODIGOEVENTOPROP=102, CODIGOEVENTOINQUI=101, CODIGOEVENTOBONIF=103,
              CODIGOEVENTOADMIN=104, CODIGOEVENTORESCCONT=106, CODIGOEVENTOMULTALOC=105)

    o.comment("Chart of accounts (TIPOCONTA 1 synthetic, 2 analytic)")
    yc = [
        (1, "ATIVO", 1, None, None),
        (11, "DISPONÍVEL", 1, None, None),
        (1101, "Caixa Geral", 2, None, None),
        (1111, "Banco do Brasil c/c 45872-3 - Vestar", 2, 1, 1),
        (1112, "Itaú c/c 28411-7 - Vestar", 2, 2, 1),
        (1113, "Bradesco c/c 0097215-4 - Vestar", 2, 3, 1),
        (1121, "Itaú c/c 61209-2 - Horizonte", 2, 1, 2),
        (1122, "Bradesco c/c 0044871-9 - Horizonte", 2, 2, 2),
        (1123, "Banco do Brasil c/c 70315-X - Horizonte", 2, 3, 2),
        (1201, "Aluguéis a Receber de Inquilinos", 2, None, None),
        (2, "PASSIVO", 1, None, None),
        (2101, "Repasses a Proprietários", 2, None, None),
        (3, "RECEITAS", 1, None, None),
        (3101, "Taxa de Administração", 2, None, None),
        (3102, "Multas Recebidas de Inquilinos", 2, None, None),
        (3103, "Juros Recebidos de Inquilinos", 2, None, None),
        (3104, "Tarifas Cobradas de Inquilinos", 2, None, None),
        (4, "DESPESAS", 1, None, None),
        (4101, "Descontos Concedidos a Inquilinos", 2, None, None),
        (4102, "Multas Repassadas a Proprietários", 2, None, None),
        (4103, "Juros Repassados a Proprietários", 2, None, None),
        (4104, "Descontos em Repasses", 2, None, None),
        (4105, "Tarifas Bancárias de Repasse", 2, None, None),
    ]
    for c, ds, tipo, cb, pes in yc:
        o.ins("YSTCONTA", CODIGOCONTA=c, DESCRCONTA=ds, TIPOCONTA=tipo, CODIGOCONTABANC=cb, CODIGOPESSOACONTA=pes)

    o.comment("Accounting histories")
    hist = [(1, "Pagamento de aluguel ao proprietário"), (2, "Recebimento de aluguel"),
            (3, "Multa por atraso"), (4, "Juros de mora"), (5, "Desconto concedido"),
            (6, "Tarifa bancária"), (7, "Pagamento por cheque"), (8, "Pagamento por remessa bancária"),
            (9, "Pagamento em carteira"), (10, "Recebimento por boleto bancário")]
    for c, ds in hist:
        o.ins("YSTHISTORICO", CODIGOHISTHUL=c, DESCRHISTHUL=ds)

    o.comment("Financial configuration: postings from 2025-01-01")
    for e in (1, 2):
        o.ins("YSTCFGFINANCEIRO", CODIGOESCRIT=e, DATAINICIOUTILYST=date(2025, 1, 1))

    o.comment("Financial integration of the rental system")
    for e in (1, 2):
        o.ins("YSTCFGLOCACAO", CODIGOESCRIT=e,
              CONTAMULTACRED=4102, CODIGOHISTMULTACRED=3, CONTAJUROSCRED=4103, CODIGOHISTJUROCRED=4,
              CONTADESCONTOCRED=4104, CODIGOHISTDESCONTOCRED=5, CONTATARIFACRED=4105, CODIGOHISTTARIFACRED=6,
              CODIGOHISTCRED=1, COMPLHISTCRED="Recibo [NRRECIBO] - [NOMEPROPRIETARIO] - [DESCRIMOVEL]",
              CONTAMULTADEB=3102, CODIGOHISTMULTADEB=3, CONTAJUROSDEB=3103, CODIGOHISTJURODEB=4,
              CONTADESCONTODEB=4101, CODIGOHISTDESCONTODEB=5, CONTATARIFADEB=3104, CODIGOHISTTARIFADEB=6,
              CODIGOHISTDEB=2, COMPLHISTDEB="Recibo [NRRECIBO] - [DESCRIMOVEL]",
              CODIGOHISTCHEQUE=7, CODIGOHISTREMESSA=8, CODIGOHISTCARTEIRA=9,
              COMPLHISTCARTEIRA="Repasse em carteira - [NOMEPROPRIETARIO]", CODIGOHISTBOLETO=10)

    o.comment("Bank-slip configurations: company 1 at Banco do Brasil, Itaú and Bradesco; company 2 at Itaú and Bradesco")
    cfgs = [
        # company, code, account, wallet, variation, our-number, convenio, cedente, dg
        (1, 1, 1, 17, "019", 1, 2869471, "45872", 3),
        (1, 2, 2, 109, None, 1, None, "28411", 7),
        (1, 3, 3, 9, None, 1, None, "0097215", 4),
        (2, 1, 1, 109, None, 1, None, "61209", 2),
        (2, 2, 2, 9, None, 1, None, "0044871", 9),
    ]
    for e, c, acc, cart, var, nn, conv, ced, dg in cfgs:
        o.ins("EMPRESACFGBOLETO", CODIGOESCRIT=e, CODIGOEMPRESACFGBOLETO=c, CODIGOCONTABANC=acc,
              CARTEIRA=cart, VARIACAOCARTEIRA=var, NOSSONUMERO=nn,
              LOCALDEPAGAMENTO="Pagável em qualquer banco até o vencimento",
              TIPOPROTESTO=2, DIASPROTESTAR=None, TIPOMULTA=3, TAXAMULTA=None,
              TIPOJURO=1, TAXAJURO=Decimal("1.000000"),
              INSTRUCOES="Após o vencimento cobrar multa contratual e juros de 1% ao mês. Não receber após 60 dias.",
              INSTRUCOESBONIFLOC="Até o vencimento bonificado, cobrar o valor bonificado.",
              TARIFABANCARIA=Decimal("3.90"), CONVENIOBANCO=conv, CONVENIOBANCOREMESSA=conv,
              CODIGOCEDENTE=ced, DIGITOCODIGOCEDENTE=dg, TIPOCOBRANCA=1, EMISSAOBOLETO=2,
              POSTAGEMTITULO=None, ESPECIETITULO=2, ACEITE="0", SEQULTARQREM=0,
              DETALHAREVENTOSBOLETOREMESSA="1", BAIXADEVOLUCAO="1", DIASBAIXADEVOLUCAO=60)
    o.comment("The withheld income tax is not printed on the slips")
    for e, c, *_ in cfgs:
        o.ins("EMPRESACFGBOLETOEVENTO", CODIGOESCRIT=e, CODIGOEMPRESACFGBOLETO=c, CODIGOEVENTO=301)

    o.comment("Payment-remittance configurations (CNAB 240)")
    rems = [(1, 2, 1, 240, 112233), (1, 3, 2, 240, 445566), (2, 1, 3, 240, 778899)]
    for e, acc, c, lay, conv in rems:
        o.ins("CFGEMPRESAREM", CODIGOESCRIT=e, CODIGOCONTABANC=acc, CODIGOCFGEMPRESAREM=c, CODIGOLEIAUTE=lay,
              CONVENIOBANCO=conv, PARAMETROTRANS="01", CODIGOCOMPROMISSO="0001", AMBIENTE="P",
              MSGPADRAO="REPASSE DE ALUGUEL", TIPOTRANSFERENCIA=1, LIMITEDOC=Decimal("4999.99"))

    o.comment("IRRF monthly tables: February 2024 and May 2025 (the latest is the highest code)")
    tabelas = [
        (1, date(2024, 2, 1), [("0.00", "2259.20", "0", "0.00"), ("2259.21", "2826.65", "7.5", "169.44"),
                               ("2826.66", "3751.05", "15", "381.44"), ("3751.06", "4664.68", "22.5", "662.77"),
                               ("4664.69", "9999999999.99", "27.5", "896.00")]),
        (2, date(2025, 5, 1), [("0.00", "2428.80", "0", "0.00"), ("2428.81", "2826.65", "7.5", "182.16"),
                               ("2826.66", "3751.05", "15", "394.16"), ("3751.06", "4664.68", "22.5", "675.49"),
                               ("4664.69", "9999999999.99", "27.5", "908.73")]),
    ]
    faixa = 1
    for c, mes, fx in tabelas:
        o.ins("IRRF", CODIGOIRRF=c, MESANO=mes, VALORIGNORADO=Decimal("10.00"))
        for ini, fim, aliq, ded in fx:
            o.ins("IRRFFAIXA", CODIGOIRRF=c, CODIGOIRRFFAIXA=faixa, VALORINICIAL=Decimal(ini),
                  VALORFINAL=Decimal(fim), ALIQUOTA=Decimal(aliq).quantize(Decimal("0.000001")),
                  DESCONTO=Decimal(ded))
            faixa += 1

    o.comment("Readjustment indexes with twelve months of values (percent; the period columns accumulate the months)")
    o.ins("INDICEREAJUST", CODIGOINDICEREAJUST=1, DSINDICEREAJUST="IGP-M (FGV)")
    o.ins("INDICEREAJUST", CODIGOINDICEREAJUST=2, DSINDICEREAJUST="IPCA (IBGE)")
    # monthly rates, December 2023 to November 2025
    igpm = ["0.74",
            "-0.07", "-0.52", "-0.47", "0.31", "0.89", "0.81", "0.61", "0.29", "0.62", "1.52", "1.30", "0.94",
            "0.27", "1.06", "-0.34", "0.24", "-0.49", "-1.67", "-0.77", "0.36", "0.42", "-0.36", "0.27"]
    ipca = ["0.56",
            "0.42", "0.83", "0.16", "0.38", "0.46", "0.21", "0.38", "-0.02", "0.44", "0.56", "0.39", "0.52",
            "0.16", "1.31", "0.56", "0.43", "0.26", "0.24", "0.26", "-0.11", "0.48", "0.09", "0.18"]
    first = date(2023, 12, 1)

    def month_add(d, n):
        y, m = divmod(d.month - 1 + n, 12)
        return date(d.year + y, m + 1, 1)

    for idx_code, serie in ((1, igpm), (2, ipca)):
        rates = [Decimal(x) for x in serie]
        for k in range(len(rates) - 12, len(rates)):
            def acc(n):
                f = Decimal(1)
                for r in rates[k - n + 1:k + 1]:
                    f *= (1 + r / 100)
                return ((f - 1) * 100).quantize(Decimal("0.000001"), rounding=ROUND_HALF_UP)
            o.ins("INDICEVALOR", CODIGOINDICEREAJUST=idx_code, MES=month_add(first, k),
                  MENSAL=rates[k].quantize(Decimal("0.000001")), BIMESTRAL=acc(2), TRIMESTRAL=acc(3),
                  QUADRIMESTRAL=acc(4), SEMESTRAL=acc(6), ANUAL=acc(12))
    index_year = {}
    for idx_code, serie in ((1, igpm), (2, ipca)):
        rates = [Decimal(x) for x in serie]
        for k in range(12, len(rates)):
            f = Decimal(1)
            for r in rates[k - 11:k + 1]:
                f *= (1 + r / 100)
            index_year[(idx_code, month_add(first, k))] = (f - 1) * 100
    files["0002_configuracao.sql"] = o.text()

    # ============================================================ file 3
    o = Out("""/*
  Demo office, part 3: twenty lease contracts with their terms and
  amendments, co-tenants, guarantors, rent insurance and configuration.
  One contract of company 1 is terminated; its property is let again.
*/""")
    now = "2025-12-01 09:00:00"
    let1 = [p for p in props if p["empresa"] == 1 and p["neg"] != 0][:13]
    let2 = [p for p in props if p["empresa"] == 2][:6]
    tenants = tenants_ind + tenants_co
    contratos = []
    t_idx = 0
    for empresa, plist in ((1, let1), (2, let2)):
        for n, p in enumerate(plist, 1):
            tenant = tenants[t_idx % len(tenants)]
            t_idx += 1
            contratos.append(dict(empresa=empresa, code=n, prop=p, tenant=tenant, baixado=False))
    # a terminated contract on property 3 of company 1 (let again by contract 3)
    contratos.append(dict(empresa=1, code=14, prop=let1[2], tenant=tenants_ind[13], baixado=True))

    for c in contratos:
        o.comment("Contract %d of company %d: property %d" % (c["code"], c["empresa"], c["prop"]["code"]))
        e, k, p, t = c["empresa"], c["code"], c["prop"], c["tenant"]
        commercial = p["tp"] in (3, 4, 5) or t["kind"] == 2
        if c["baixado"]:
            start = date(2022, 3, 1)
        elif e == 1 and k == 3:
            start = date(2024, 8, 1)        # let again after the terminated contract 14
        else:
            start = date(2023 + (k % 3), 1 + (k * 5) % 12, 1 + (k * 7) % 10)
        months = 12 if commercial else 30
        end = month_add(date(start.year, start.month, 1), months) + timedelta(days=start.day - 2)
        o.ins("CONTRATO", CODIGOESCRIT=e, CODIGOCONTRATO=k, CODIGOIMOVEL=p["code"], CODIGOPESSOAFIN=t["code"],
              BAIXADO="1" if c["baixado"] else "0", DTBAIXA=date(2024, 6, 30) if c["baixado"] else None)
        idx_code = 1 if k % 3 else 2
        rent = p["rent"]
        bonus = money(rent * Decimal("0.05")) if k % 2 else Decimal("0.00")
        pct = Decimal("10") if e == 1 else Decimal("8")
        if k == 5:
            pct = Decimal("6")
        garantia = [1, 0, 2, 1, 3][k % 5]
        if c["baixado"]:
            garantia = 1
        # amendments: one per contract year already started up to 2025-12
        amend_starts = [start]
        s = start
        while True:
            s = date(s.year + 1, s.month, s.day)
            if s > date(2025, 12, 1) or s > end or len(amend_starts) == 3:
                break
            amend_starts.append(s)
        if c["baixado"]:
            amend_starts = [start, date(2023, 3, 1)]
        valor = rent
        for a, ini in enumerate(amend_starts, 1):
            last = a == len(amend_starts)
            fim = end if last else amend_starts[a] - timedelta(days=1)
            if c["baixado"] and last:
                fim = date(2024, 6, 30)
            reaj = None
            vreaj = None
            dtreaj = None
            if a > 1:
                mes = month_add(date(ini.year, ini.month, 1), -2)
                perc = index_year.get((idx_code, mes), Decimal("4.5"))
                if perc < 0:
                    perc = Decimal(0)           # a negative index leaves the rent as it is
                novo = trunc2(valor * (1 + perc / 100))
                reaj = money(perc).quantize(Decimal("0.000001"))
                vreaj = novo - valor
                dtreaj = ini
                valor = novo
                if bonus:
                    bonus = money(valor * Decimal("0.05"))
            taxa = money((valor - bonus) * pct / 100)
            prox = date(ini.year + 1, ini.month, ini.day) if last and not c["baixado"] else None
            o.ins("CONTRATOLOCACAO", CODIGOESCRIT=e, CODIGOCONTRATO=k, CODIGOCONTRATOLOCACAO=a,
                  DTASSINATURA=ini - timedelta(days=7), DTCONTRATOINI=start, DTCONTRATOFIM=end,
                  DTVIGINI=ini, DTVIGFIM=fim, CODIGOINDICEREAJUST=idx_code, PERIODOREAJUST=5,
                  DTPROXREAJUST=prox, DTREAJUST=dtreaj, REAJUST=reaj, VALORREAJUST=vreaj,
                  VLRALUGUEL=valor, VLRBONIFICACAO=bonus, PERCMULTA=Decimal("10.000000"),
                  VLRMULTACONTRATUAL=money(valor * 3), TIPOLOCACAO=2 if commercial else 1, TIPOGARANTIA=garantia,
                  VLRCAUCAO=money(valor * 3) if garantia == 2 else None,
                  OUTRASGARANTIA="Título de capitalização" if garantia == 3 else None,
                  ALUGARANTIDO="1" if e == 2 else "0", PERTAXADMIN=pct.quantize(Decimal("0.000001")),
                  INCIDTAXADMIN=2, VLRTAXADMIN=taxa, CODIGOUSUARIO=1,
                  DATAHORAALTER=Raw("TIMESTAMP '%s'" % now), DTVIGFIMANTERIOR=None)
        if garantia == 1:
            gs = [guarantors[k % 4]] if k % 2 else [guarantors[k % 4], guarantors[(k + 1) % 4]]
            for g in gs:
                o.ins("CONTRATOFIADOR", CODIGOESCRIT=e, CODIGOCONTRATO=k, CODIGOPESSOAFIN=g["code"],
                      DSGARANTIA="Fiador proprietário de imóvel quitado em Campinas, matrícula %d." % RNG.randint(10000, 199999),
                      ATIVO="0" if c["baixado"] else "1", DTBAIXA=date(2024, 6, 30) if c["baixado"] else None,
                      DTLANCAMENTO=start - timedelta(days=7))
        elif garantia == 0:
            o.ins("CONTRATOGARANTIA", CODIGOESCRIT=e, CODIGOCONTRATO=k, SEGURADORA=insurer["code"],
                  NRAPOLICE="%08d" % RNG.randint(1, 99999999), VRLCAPITAL=money(valor * 30), MESES=12, PRAZO=12,
                  VLRPREMIO=money(valor * Decimal("0.85")))
        if k in (4, 9) and e == 1:
            co = tenants_ind[(k + 5) % len(tenants_ind)]
            o.ins("CONTRATOPESSOAINQUILINO", CODIGOESCRIT=e, CODIGOCONTRATO=k, CODIGOPESSOAFIN=co["code"])
        owners = owner_of[(e, p["code"])]
        irrf = "1" if t["kind"] == 2 and all(ow["kind"] == 1 for ow in owners) else "0"
        boleto = k % 4 != 0
        cfg_code = ((k - 1) % 3) + 1 if e == 1 else ((k - 1) % 2) + 1
        corresp, lot = 1, None
        if t is edoc_tenant:
            corresp = 3
        elif e == 1 and k == 6:
            corresp, lot = 4, loterica["code"]
        o.ins("CONTRATOCONFIGURACAO", CODIGOESCRIT=e, CODIGOCONTRATO=k,
              ENVIACORRESPINQUILINO="1" if corresp in (2, 3) else "0", CORRESPINQUILINO=corresp, LOTERICA=lot,
              ENDERECO=1, TIPOCOBRANCA=2 if boleto else 1, CODIGOEMPRESACFGBOLETO=cfg_code if boleto else None,
              IRRF=irrf, REPASSE=1, DTREPASSE=10, VENCIMENTO=1, CONSIDERA=1,
              DTVENCBONIF=5 if k % 2 else 7, DTVENCIMENTO=8 if k % 2 else 10, DTVENCMULTA=9 if k % 2 else 11)
    files["0003_contratos.sql"] = o.text()
    return files, persons


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "demo")
    files, persons = build()
    for p in persons:
        assert (cpf_valid if p["kind"] == 1 else cnpj_valid)(p["doc"]), p
    os.makedirs(out, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(text)
    print("wrote %d files, %d persons" % (len(files), len(persons)))


if __name__ == "__main__":
    main()
