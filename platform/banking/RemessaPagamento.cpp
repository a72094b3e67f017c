/*
 * Writes CNAB 240 payment remittances and reads the banks' return files for them. montar describes
 * the records of a bank once, and both directions take their positions from that table. For a
 * remittance, Gerar validates a payment and derives its entry form and clearing chamber,
 * LinhasRemessa groups the payments into one batch per form, and TEscritaPagamento builds the
 * lines. For a return, LerRetornoDe checks the file's structure, rebuilds payments from the
 * segment A lines and replaces the caller's list once the whole file has been accepted. The
 * payment number written as "seu_numero" is what ties a returned line to its payment.
 */
#include "RemessaPagamento.h"
#include "Banco.h"
#include "Texto.h"
#include <QHash>
#include <map>

namespace kiv::banco {

namespace {

// One width for the tables, the line builder and the length check of return files, so the three
// cannot disagree.
const int W = 240;

// Gatekeeper for the bank code: the text is normalised before the comparison, and the result is a
// plain number, so "001" becomes 1 and "033" becomes 33. The accepted list has to match the banks
// LeiautePagamento builds tables for, because that function looks the result up with at().
int codigoBanco(const QString& banco) {
    const QString c = NormalizarCodigoBanco(banco);
    static const QStringList aceitos = {QStringLiteral("001"), QStringLiteral("033"), QStringLiteral("104"), QStringLiteral("237"),
                                        QStringLiteral("341")};
    if (!aceitos.contains(c))
        throw EBancario(QStringLiteral("Banco \"%1\" não tem leiaute de remessa de pagamento (bancos atendidos: 001, 033, 104, 237, 341).")
                            .arg(banco.trimmed()));
    return c.toInt();
}

// Builds the tables of one bank. Three variants exist: Itaú, Caixa and a common one for the
// others. Registro fills undeclared positions with blanks and checks the fields, so a gap between
// two entries is deliberate filler, while an overlap stops the program. The record names are
// lookup keys for the writer and the reader and must be changed together with them.
TLeiaute montar(int banco) {
    TLeiaute l;
    l.largura = W;
    const bool itau = banco == 341;
    const bool caixa = banco == 104;
    l.nome = QStringLiteral("CNAB 240 pagamentos banco %1").arg(banco, 3, 10, QLatin1Char('0'));
    // The "#" marks the constants that identify a record. "lote" is constant here too, but without
    // the mark it takes no part in recognising the line.
    QList<TCampo> ha = {N("banco", 1, 3), N("lote", 4, 7, "0000"), A("#tipo", 8, 8, "0")};
    // The variants differ from position 15 to 72 at most and share what follows. Itaú has a
    // four-digit agency at 54-57 and its account digit at 72; the other two have a five-digit
    // agency at 53-57, an agency digit, and the account digit at 71.
    if (itau)
        ha += {N("versao", 15, 17, "081"), N("tipo_inscricao", 18, 18), N("inscricao", 19, 32),
               N("agencia", 54, 57),       N("conta", 59, 70),          A("dv_conta", 72, 72)};
    else if (caixa)
        ha += {N("tipo_inscricao", 18, 18),  N("inscricao", 19, 32),      N("convenio", 33, 38), N("parametro", 39, 40),
               A("ambiente", 41, 41),        A("ambiente_banco", 42, 42), A("origem", 43, 45),   N("versao_aplicativo", 46, 49),
               N("agencia", 53, 57),         A("dv_agencia", 58, 58),     N("conta", 59, 70),    A("dv_conta", 71, 71),
               A("dv_agencia_conta", 72, 72)};
    else
        ha += {N("tipo_inscricao", 18, 18), N("inscricao", 19, 32), A("convenio", 33, 52), N("agencia", 53, 57),
               A("dv_agencia", 58, 58),     N("conta", 59, 70),     A("dv_conta", 71, 71), A("dv_agencia_conta", 72, 72)};
    // The "1" at position 143 marks the file as a remittance. LerRetornoDe expects "2" there, so a
    // file written with this table is not accepted as a return.
    ha += {A("nome_empresa", 73, 102),  A("nome_banco", 103, 132),   N("codigo_remessa", 143, 143, "1"),
           N("data_geracao", 144, 151), N("hora_geracao", 152, 157), N("nsa", 158, 163)};
    if (!itau)
        ha += {N("versao", 164, 166, caixa ? "080" : "089"), N("densidade", 167, 171)};
    else
        ha += {N("zeros", 158 + 6, 166), N("densidade", 167, 171)};
    // Itaú has no sequence at 158-163: its table keeps "nsa" there as zeros
    l.registros << Registro("Header de arquivo", W, ha);

    // "lote" is free in this record because the batches are numbered while writing; the file
    // header has it fixed at "0000" and the file trailer at "9999".
    QList<TCampo> hl = {N("banco", 1, 3),
                        N("lote", 4, 7),
                        A("#tipo", 8, 8, "1"),
                        A("operacao", 9, 9, "C"),
                        N("servico", 10, 11),
                        N("forma_lancamento", 12, 13),
                        N("versao_lote", 14, 16,
                          itau    ? "040"
                          : caixa ? "041"
                                  : "045"),
                        N("tipo_inscricao", 18, 18),
                        N("inscricao", 19, 32)};
    // As in the file header, the variants end at position 72, so the fields appended next can
    // start at 73 for all banks.
    if (itau)
        hl += {N("agencia", 54, 57), N("conta", 59, 70), A("dv_conta", 72, 72)};
    else if (caixa)
        hl += {N("convenio", 33, 38),  N("tipo_compromisso", 39, 40), N("codigo_compromisso", 41, 44),
               N("parametro", 45, 46), N("agencia", 53, 57),          A("dv_agencia", 58, 58),
               N("conta", 59, 70),     A("dv_conta", 71, 71),         A("dv_agencia_conta", 72, 72)};
    else
        hl += {A("convenio", 33, 52), N("agencia", 53, 57),  A("dv_agencia", 58, 58),
               N("conta", 59, 70),    A("dv_conta", 71, 71), A("dv_agencia_conta", 72, 72)};
    // "ocorrencias" is never set by the writer and goes out blank, as does the field of that name
    // in segment A and in the batch trailer.
    hl += {A("nome_empresa", 73, 102), A("mensagem", 103, 142),        A("logradouro", 143, 172), N("numero", 173, 177),
           A("complemento", 178, 192), A("cidade", 193, 212),          N("cep", 213, 217),        A("sufixo_cep", 218, 220),
           A("uf", 221, 222),          N("forma_pagamento", 223, 224), A("ocorrencias", 231, 240)};
    l.registros << Registro("Header de lote", W, hl);

    // Segments A and B are both of type 3, so the type alone does not tell them apart; the second
    // identifying constant, the segment letter at position 14, does.
    QList<TCampo> a = {N("banco", 1, 3),
                       N("lote", 4, 7),
                       A("#tipo", 8, 8, "3"),
                       N("sequencial", 9, 13),
                       A("#segmento", 14, 14, "A"),
                       N("movimento", 15, 15),
                       N("instrucao", 16, 17),
                       N("camara", 18, 20),
                       N("banco_favorecido", 21, 23),
                       N("agencia_favorecido", 24, 28)};
    // Itaú places the account digit at 43 and leaves 29 and 42 as filler. The common variant has
    // it at 42, with an agency digit at 29 and a combined digit at 43.
    if (itau)
        a += {N("conta_favorecido", 30, 41), A("dv_conta_favorecido", 43, 43)};
    else
        a += {A("dv_agencia_favorecido", 29, 29), N("conta_favorecido", 30, 41), A("dv_conta_favorecido", 42, 42),
              A("dv_agencia_conta_favorecido", 43, 43)};
    a += {A("nome_favorecido", 44, 73), A("seu_numero", 74, 93),         N("data_pagamento", 94, 101),
          A("moeda", 102, 104),         N("quantidade_moeda", 105, 119), N("valor", 120, 134)};
    // "inscricao_favorecido" exists for Itaú alone, and "informacao" for the others alone.
    // segmentoA therefore asks tem() before filling either. The fields the return is read from,
    // "data_real", "valor_real" and "ocorrencias", sit at the same positions in both variants.
    if (itau)
        a += {A("nosso_numero", 135, 149),         N("data_real", 155, 162),
              N("valor_real", 163, 177),           A("finalidade_detalhe", 178, 195),
              N("inscricao_favorecido", 204, 217), A("finalidade_doc", 218, 219),
              A("finalidade_ted", 220, 224),       N("aviso", 230, 230),
              A("ocorrencias", 231, 240)};
    else
        a += {A("nosso_numero", 135, 154),
              N("data_real", 155, 162),
              N("valor_real", 163, 177),
              A("informacao", 178, 217),
              A("finalidade_doc", 218, 219),
              A("finalidade_ted", 220, 224),
              A("finalidade_complementar", 225, 226),
              N("aviso", 230, 230),
              A("ocorrencias", 231, 240)};
    l.registros << Registro("Segmento A", W, a);

    // One segment B serves all five banks, so segmentoB needs no branches by bank.
    l.registros << Registro("Segmento B", W,
                            {N("banco", 1, 3),
                             N("lote", 4, 7),
                             A("#tipo", 8, 8, "3"),
                             N("sequencial", 9, 13),
                             A("#segmento", 14, 14, "B"),
                             N("tipo_inscricao", 18, 18),
                             N("inscricao", 19, 32),
                             A("logradouro", 33, 62),
                             N("numero", 63, 67),
                             A("complemento", 68, 82),
                             A("bairro", 83, 97),
                             A("cidade", 98, 117),
                             N("cep", 118, 122),
                             A("sufixo_cep", 123, 125),
                             A("uf", 126, 127),
                             N("vencimento", 128, 135),
                             N("valor_documento", 136, 150),
                             N("abatimento", 151, 165),
                             N("desconto", 166, 180),
                             N("mora", 181, 195),
                             N("multa", 196, 210),
                             A("codigo_favorecido", 211, 225),
                             N("aviso", 226, 226)});

    // "quantidade_moedas" and "aviso_debito" are not filled by the writer and stay zero, the
    // default of numeric fields.
    l.registros << Registro("Trailer de lote", W,
                            {N("banco", 1, 3), N("lote", 4, 7), A("#tipo", 8, 8, "5"), N("qtd_registros", 18, 23), N("valor_total", 24, 41),
                             N("quantidade_moedas", 42, 59), N("aviso_debito", 60, 65), A("ocorrencias", 231, 240)});
    l.registros << Registro("Trailer de arquivo", W,
                            {N("banco", 1, 3), N("lote", 4, 7, "9999"), A("#tipo", 8, 8, "9"), N("qtd_lotes", 18, 23),
                             N("qtd_registros", 24, 29), N("qtd_contas", 30, 35)});
    return l;
}

// The names are in capitals without accents and fit the 30 positions of "nome_banco". The empty
// result is for numbers that codigoBanco does not let through.
QString nomeBanco(int banco) {
    switch (banco) {
    case 1: return QStringLiteral("BANCO DO BRASIL S.A.");
    case 33: return QStringLiteral("BANCO SANTANDER");
    case 104: return QStringLiteral("CAIXA ECONOMICA FEDERAL");
    case 237: return QStringLiteral("BANCO BRADESCO S.A.");
    case 341: return QStringLiteral("BANCO ITAU SA");
    }
    return {};
}

// Anything other than 1 counts as 2, so an unset registration type is written as 2.
int tipoInsc(int t) { return t == 1 ? 1 : 2; }

}  // namespace

// The five tables are built together on the first call and kept until the program ends, so the
// returned pointer stays valid and callers must not delete it. An unsupported bank raises
// EBancario from codigoBanco before the lookup; the result is never null.
const TLeiaute* LeiautePagamento(const QString& banco) {
    static const std::map<int, TLeiaute> tabelas = [] {
        std::map<int, TLeiaute> m;
        for (int b : {1, 33, 104, 237, 341}) m.emplace(b, montar(b));
        return m;
    }();
    return &tabelas.at(codigoBanco(banco));
}

// Expects a single two-character code, matched exactly, including upper case. An unknown code is
// not an error: "XY" gives "Ocorrência XY", so the bank's answer still reaches the user.
QString DescricaoOcorrenciaPagamento(const QString& codigo) {
    static const QHash<QString, QString> t = {
        {QStringLiteral("00"), QStringLiteral("Crédito ou Débito Efetivado")},
        {QStringLiteral("01"), QStringLiteral("Insuficiência de Fundos - Débito Não Efetuado")},
        {QStringLiteral("02"), QStringLiteral("Crédito ou Débito Cancelado pelo Pagador/Credor")},
        {QStringLiteral("03"), QStringLiteral("Débito Autorizado pela Agência - Efetuado")},
        {QStringLiteral("AA"), QStringLiteral("Controle Inválido")},
        {QStringLiteral("AB"), QStringLiteral("Tipo de Operação Inválido")},
        {QStringLiteral("AC"), QStringLiteral("Tipo de Serviço Inválido")},
        {QStringLiteral("AD"), QStringLiteral("Forma de Lançamento Inválida")},
        {QStringLiteral("AE"), QStringLiteral("Tipo/Número de Inscrição Inválido")},
        {QStringLiteral("AF"), QStringLiteral("Código de Convênio Inválido")},
        {QStringLiteral("AG"), QStringLiteral("Agência/Conta Corrente/DV Inválido")},
        {QStringLiteral("AH"), QStringLiteral("Nº Seqüencial do Registro no Lote Inválido")},
        {QStringLiteral("AI"), QStringLiteral("Código de Segmento de Detalhe Inválido")},
        {QStringLiteral("AJ"), QStringLiteral("Tipo de Movimento Inválido")},
        {QStringLiteral("AL"), QStringLiteral("Código do Banco Favorecido ou Depositário Inválido")},
        {QStringLiteral("AM"), QStringLiteral("Agência Mantenedora da Conta Corrente do Favorecido Inválida")},
        {QStringLiteral("AN"), QStringLiteral("Conta Corrente/DV do Favorecido Inválido")},
        {QStringLiteral("AO"), QStringLiteral("Nome do Favorecido Não Informado")},
        {QStringLiteral("AP"), QStringLiteral("Data Lançamento Inválido")},
        {QStringLiteral("AR"), QStringLiteral("Valor do Lançamento Inválido")},
        {QStringLiteral("BD"), QStringLiteral("Inclusão Efetuada com Sucesso")},
        {QStringLiteral("BE"), QStringLiteral("Alteração Efetuada com Sucesso")},
        {QStringLiteral("BF"), QStringLiteral("Exclusão Efetuada com Sucesso")},
        {QStringLiteral("HA"), QStringLiteral("Lote Não Aceito")},
        {QStringLiteral("HF"), QStringLiteral("Conta Corrente da Empresa com Saldo Insuficiente")},
        {QStringLiteral("ZA"), QStringLiteral("Agência/Conta do Favorecido Substituída")},
    };
    return t.value(codigo, QStringLiteral("Ocorrência %1").arg(codigo));
}

// ---------------------------------------------------------------- payment

void TRemessaPagamento::Gerar() {
    // Prepared first because most messages name the payee, even those raised before the name
    // itself is checked.
    const QString quem = Favorecido.Nome.trimmed().isEmpty() ? QStringLiteral("(sem nome)") : Favorecido.Nome.trimmed();
    if (IdPagamento <= 0) throw EBancario(QStringLiteral("Pagamento sem identificação. Favorecido: %1").arg(quem));
    if (Valor <= kiv::Money()) throw EBancario(QStringLiteral("Valor do pagamento deve ser maior que zero. Favorecido: %1").arg(quem));
    if (!DataPagamento.isValid()) throw EBancario(QStringLiteral("Data de pagamento não informada. Favorecido: %1").arg(quem));
    if (Favorecido.Nome.trimmed().isEmpty())
        throw EBancario(QStringLiteral("Nome do favorecido não informado (pagamento %1).").arg(IdPagamento));
    // The account number must contain at least one digit: punctuation alone would pass an
    // emptiness test but be written as zeros.
    if (Favorecido.Conta.Banco <= 0 || Favorecido.Conta.Agencia <= 0 || SomenteDigitos(Favorecido.Conta.NumeroConta).isEmpty())
        throw EBancario(QStringLiteral("Conta bancária do favorecido incompleta (banco, agência e conta). Favorecido: %1").arg(quem));
    if (Favorecido.Inscricao <= 0) throw EBancario(QStringLiteral("CPF/CNPJ do favorecido não informado. Favorecido: %1").arg(quem));
    if (Pagador.Conta.Banco <= 0) throw EBancario(QStringLiteral("Banco da conta pagadora não informado."));
    // Compares the payee's bank with the payer's, not with the CodigoBanco of the file, which a
    // payment does not know.
    const bool mesmoBanco = Favorecido.Conta.Banco == Pagador.Conta.Banco;
    switch (TipoTransferencia) {
    case ttDOC:
        FormaLancamento = QStringLiteral("03");
        Camara = QStringLiteral("700");
        break;
    case ttTED:
        FormaLancamento = QStringLiteral("41");
        Camara = QStringLiteral("018");
        break;
    // An explicit account credit is refused across banks and is always form 01, whatever the
    // account type.
    case ttCreditoConta:
        if (!mesmoBanco)
            throw EBancario(
                QStringLiteral("Crédito em conta só para conta do mesmo banco (%1). Favorecido: %2").arg(Pagador.Conta.Banco).arg(quem));
        FormaLancamento = QStringLiteral("01");
        Camara = QStringLiteral("000");
        break;
    // Chooses the route from the accounts. Within the same bank it is a credit, form 05 when
    // TipoConta is 2 and 01 otherwise; to another bank it becomes the same form 41 and chamber 018
    // as an explicit TED.
    case ttConformeConta:
        if (mesmoBanco) {
            FormaLancamento = Favorecido.Conta.TipoConta == 2 ? QStringLiteral("05") : QStringLiteral("01");
            Camara = QStringLiteral("000");
        } else {
            FormaLancamento = QStringLiteral("41");
            Camara = QStringLiteral("018");
        }
        break;
    default:
        throw EBancario(
            QStringLiteral("Tipo de transferência %1 desconhecido (1 DOC, 2 TED, 3 crédito em conta, 4 conforme a conta). Favorecido: %2")
                .arg(TipoTransferencia)
                .arg(quem));
    }
}

// The list owns the new payment: the caller fills it through the pointer but does not delete it.
// The pointer is valid until Clear runs or Assumir replaces the contents of this list.
TRemessaPagamento* TRemessaPagamentoList::FactoryRemessaPagamento() {
    auto* p = new TRemessaPagamento;
    m_itens.append(p);
    return p;
}

// Indexes start at 0, and an index outside the list raises instead of returning null, so callers
// can dereference the result directly.
TRemessaPagamento* TRemessaPagamentoList::GetItem(int i) const {
    if (i < 0 || i >= m_itens.size())
        throw EBancario(QStringLiteral("Pagamento %1 fora da lista (a lista tem %2).").arg(i).arg(m_itens.size()));
    return m_itens[i];
}

// Deletes the payments as well as the entries, so pointers obtained earlier from the factory
// method or GetItem are dangling afterwards.
void TRemessaPagamentoList::Clear() {
    qDeleteAll(m_itens);
    m_itens.clear();
}

// Moves ownership: the payments held so far are deleted, then the pointers are taken over and the
// other list is emptied so that two lists do not own the same objects. The argument must be a
// different list, since Clear runs first.
void TRemessaPagamentoList::Assumir(TRemessaPagamentoList& outra) {
    Clear();
    m_itens = outra.m_itens;
    outra.m_itens.clear();
}

// ---------------------------------------------------------------- file

namespace {

// The records of a payment remittance, one step each.
struct TEscritaPagamento {
    int banco;
    const TLeiaute& lt;
    const TCabecalhoPagamento& cab;
    const TPessoaPagamento& pag;
    // Taken once per file, so the date and the time in the header belong to the same moment.
    QDateTime agora;

    // For bank 1 the parts add up to the field's 20 positions: 9 + 4 + 5 + 2. Agreement 123456 in
    // test mode gives "0001234560126     TS". The inner blanks keep the last two characters in
    // their columns. For the other banks using this method the bare number is left-aligned by
    // texto().
    QString convenio() const {
        const QString conv = QString::number(cab.Convenio);
        if (banco == 1)  // agreement (9), product 0126, 5 blanks, "TS" in test files
            return conv.rightJustified(9, QLatin1Char('0')) + QStringLiteral("0126") + QStringLiteral("     ") +
                   (cab.Ambiente.trimmed().toUpper() == QLatin1String("T") ? QStringLiteral("TS") : QStringLiteral("  "));
        return conv;
    }

    // Shared by both headers, whose account fields carry the same names. Itaú's tables have no
    // agency digit, hence the tem() test.
    void contaEmpresa(TLinha& l) const {
        const TContaPagamento& cc = pag.Conta;
        l.numero(u"agencia", cc.Agencia);
        if (l.tem(u"dv_agencia")) l.texto(u"dv_agencia", cc.DigitoAgencia);
        l.digitos(u"conta", cc.NumeroConta);
        l.texto(u"dv_conta", cc.DigitoConta);
    }

    QString headerArquivo() const {
        TLinha ha(*lt.registro(u"Header de arquivo"), W);
        ha.numero(u"banco", banco).numero(u"tipo_inscricao", tipoInsc(pag.TipoInscricao)).numero(u"inscricao", pag.Inscricao);
        // Caixa has numeric agreement and parameter fields and takes the environment letter twice.
        // Itaú's table has no agreement field, so nothing is set for it.
        if (banco == 104) {
            ha.numero(u"convenio", cab.Convenio)
                .digitos(u"parametro", cab.ParametroTransmissao)
                .texto(u"ambiente", cab.Ambiente.left(1))
                .texto(u"ambiente_banco", cab.Ambiente.left(1))
                .texto(u"origem", u"   ");
        } else if (banco != 341) {
            ha.texto(u"convenio", convenio());
        }
        contaEmpresa(ha);
        ha.texto(u"nome_empresa", pag.Nome)
            .texto(u"nome_banco", nomeBanco(banco))
            .data(u"data_geracao", agora.date())
            .digitos(u"hora_geracao", agora.time().toString(QStringLiteral("HHmmss")));
        // Skipped for Itaú, where these positions must stay zero, so cab.NumeroRemessa does not
        // appear in its files.
        if (banco != 341) ha.numero(u"nsa", cab.NumeroRemessa);
        return ha.str();
    }

    // The form comes from the batch being written, not from a payment, because a batch holds
    // payments of a single form.
    QString headerLote(const QString& forma, int lote) const {
        TLinha hl(*lt.registro(u"Header de lote"), W);
        hl.numero(u"banco", banco)
            .numero(u"lote", lote)
            .numero(u"servico", cab.TipoServico)
            .digitos(u"forma_lancamento", forma)
            .numero(u"tipo_inscricao", tipoInsc(pag.TipoInscricao))
            .numero(u"inscricao", pag.Inscricao);
        // The same three-way split as in the file header; the compromise fields exist in Caixa's
        // table alone.
        if (banco == 104)
            hl.numero(u"convenio", cab.Convenio)
                .numero(u"tipo_compromisso", 1)
                .digitos(u"codigo_compromisso", cab.CodigoCompromisso)
                .digitos(u"parametro", cab.ParametroTransmissao);
        else if (banco != 341)
            hl.texto(u"convenio", convenio());
        contaEmpresa(hl);
        // The postcode suffix is an alphanumeric field, which texto() aligns left, so its leading
        // zeros are added by hand: 7 must become "007", not "7" followed by blanks. segmentoB does
        // the same for the payee.
        hl.texto(u"nome_empresa", pag.Nome)
            .texto(u"mensagem", cab.MensagemPadrao)
            .texto(u"logradouro", pag.Logradouro)
            .numero(u"numero", pag.Numero)
            .texto(u"complemento", pag.Complemento)
            .texto(u"cidade", pag.Cidade)
            .numero(u"cep", pag.CEP)
            .texto(u"sufixo_cep", QString::number(pag.ComplementoCEP).rightJustified(3, QLatin1Char('0')))
            .texto(u"uf", pag.Estado)
            .numero(u"forma_pagamento", cab.FormaPagamento);
        return hl.str();
    }

    // Segment A: the payee's account, the date and the amount.
    QString segmentoA(const TRemessaPagamento& p, const QString& forma, int lote, int seq) const {
        const TContaPagamento& fc = p.Favorecido.Conta;
        TLinha a(*lt.registro(u"Segmento A"), W);
        // "seu_numero" carries IdPagamento as plain digits, and LerRetornoDe parses it back into a
        // number. Adding a prefix or letters here would make the returned file unreadable there.
        a.numero(u"banco", banco)
            .numero(u"lote", lote)
            .numero(u"sequencial", seq)
            .numero(u"movimento", 0)
            .numero(u"instrucao", 0)
            .digitos(u"camara", p.Camara)
            .numero(u"banco_favorecido", fc.Banco)
            .numero(u"agencia_favorecido", fc.Agencia)
            .digitos(u"conta_favorecido", fc.NumeroConta)
            .texto(u"dv_conta_favorecido", fc.DigitoConta)
            .texto(u"nome_favorecido", p.Favorecido.Nome)
            .texto(u"seu_numero", QString::number(p.IdPagamento))
            .data(u"data_pagamento", p.DataPagamento)
            .texto(u"moeda", banco == 341 ? u"REA" : QStringView(p.Moeda))
            .valor(u"valor", p.Valor);
        // These fields depend on the bank's variant of the table; asking the table keeps bank
        // numbers out of this method.
        if (a.tem(u"dv_agencia_favorecido")) a.texto(u"dv_agencia_favorecido", fc.DigitoAgencia);
        if (a.tem(u"inscricao_favorecido")) a.numero(u"inscricao_favorecido", p.Favorecido.Inscricao);
        if (a.tem(u"informacao")) a.texto(u"informacao", p.Informacao);
        // The purpose goes to the field that matches the form, with a default when the payment has
        // none. The DOC field has two positions, hence left(2). For the account credits 01 and 05
        // both fields stay blank and Finalidade is not used.
        if (forma == QLatin1String("41") || forma == QLatin1String("43"))
            a.texto(u"finalidade_ted", p.Finalidade.isEmpty() ? QStringLiteral("00010") : p.Finalidade);  // credit into account
        else if (forma == QLatin1String("03"))
            a.texto(u"finalidade_doc", p.Finalidade.isEmpty() ? QStringLiteral("01") : p.Finalidade.left(2));
        return a.str();
    }

    // Segment B: the payee's registration and address, the document's amounts.
    QString segmentoB(const TRemessaPagamento& p, int lote, int seq) const {
        const TPessoaPagamento& f = p.Favorecido;
        TLinha b(*lt.registro(u"Segmento B"), W);
        // When the payment has no due date, the payment date stands in, so the field is not left
        // as zeros. The document value is the same amount as in segment A; abatement, discount,
        // interest and fine are reported beside it, not applied to it.
        b.numero(u"banco", banco)
            .numero(u"lote", lote)
            .numero(u"sequencial", seq)
            .numero(u"tipo_inscricao", tipoInsc(f.TipoInscricao))
            .numero(u"inscricao", f.Inscricao)
            .texto(u"logradouro", f.Logradouro)
            .numero(u"numero", f.Numero)
            .texto(u"complemento", f.Complemento)
            .texto(u"bairro", f.Bairro)
            .texto(u"cidade", f.Cidade)
            .numero(u"cep", f.CEP)
            .texto(u"sufixo_cep", QString::number(f.ComplementoCEP).rightJustified(3, QLatin1Char('0')))
            .texto(u"uf", f.Estado)
            .data(u"vencimento", p.DataVencimento.isValid() ? p.DataVencimento : p.DataPagamento)
            .valor(u"valor_documento", p.Valor)
            .valor(u"abatimento", p.Abatimento)
            .valor(u"desconto", p.Desconto)
            .valor(u"mora", p.Mora)
            .valor(u"multa", p.Multa);
        return b.str();
    }

    // The count must already include the batch header and this trailer; the caller adds them.
    QString trailerLote(int lote, int registros, const kiv::Money& total) const {
        TLinha tl(*lt.registro(u"Trailer de lote"), W);
        tl.numero(u"banco", banco).numero(u"lote", lote).numero(u"qtd_registros", registros).valor(u"valor_total", total);
        return tl.str();
    }

    // Here the count covers all lines of the file, including the file header and this trailer.
    QString trailerArquivo(int lotes, int registros) const {
        TLinha ta(*lt.registro(u"Trailer de arquivo"), W);
        ta.numero(u"banco", banco).numero(u"qtd_lotes", lotes).numero(u"qtd_registros", registros);
        return ta.str();
    }
};

}  // namespace

// Builds the whole file in memory: file header, then for each form a batch header, its segments
// and a batch trailer, then the file trailer. It is const, yet it can change the payments, because
// Gerar fills in the missing forms.
QStringList TArquivoPagamento::LinhasRemessa() const {
    if (Direcao != 0) throw EBancario(QStringLiteral("Arquivo configurado como retorno: não gera remessa."));
    if (!Itens || Itens->GetCountItems() == 0) throw EBancario(QStringLiteral("Nenhum pagamento para gerar a remessa."));
    // The first payment's header data and payer serve the whole file; those of the later payments
    // are not written. The list should therefore hold payments of one payer account.
    const TRemessaPagamento& p0 = *Itens->GetItem(0);
    const TEscritaPagamento e{codigoBanco(CodigoBanco), *LeiautePagamento(CodigoBanco), p0.Cabecalho, p0.Pagador,
                              p0.Cabecalho.DataGeracao.isValid() ? p0.Cabecalho.DataGeracao : QDateTime::currentDateTime()};

    // one batch per entry form, in the order they first appear
    QList<QString> formas;
    // The map sorts by form, so the separate list keeps the order of first appearance. Payments
    // with forms 41, 01, 41 give batch 1 with two payments of form 41 and batch 2 with one of form
    // 01.
    std::map<QString, QList<TRemessaPagamento*>> porForma;
    for (int i = 0; i < Itens->GetCountItems(); ++i) {
        TRemessaPagamento* p = Itens->GetItem(i);
        // A form that is already set is respected, and such a payment is not validated again here.
        // An invalid payment raises at this point, before any line is built.
        if (p->FormaLancamento.isEmpty()) p->Gerar();
        if (!porForma.count(p->FormaLancamento)) formas << p->FormaLancamento;
        porForma[p->FormaLancamento] << p;
    }

    QStringList out{e.headerArquivo()};
    int lote = 0;
    for (const QString& forma : formas) {
        ++lote;
        // The size before the batch header is added; the trailer's record count is measured from
        // it.
        const int inicio = static_cast<int>(out.size());
        out << e.headerLote(forma, lote);
        // The sequence restarts in each batch and counts segments, not payments: with a segment B,
        // the first payment takes 1 and 2 and the next one starts at 3.
        int seq = 0;
        kiv::Money total;
        for (const TRemessaPagamento* p : porForma[forma]) {
            out << e.segmentoA(*p, forma, lote, ++seq);
            if (p->Segmentos.contains(QLatin1Char('B'))) out << e.segmentoB(*p, lote, ++seq);
            total += p->Valor;
        }
        // The + 1 is the trailer itself, not yet in the list. In a first batch of two payments
        // with segment B, inicio is 1 and the size is 6, so the count is 6: header, four segments
        // and trailer.
        out << e.trailerLote(lote, static_cast<int>(out.size()) - inicio + 1, total);
    }
    // Again + 1 for the line being added. With that single batch the list holds 7 lines, so 8 is
    // written.
    out << e.trailerArquivo(lote, static_cast<int>(out.size()) + 1);
    return out;
}

void TArquivoPagamento::GerarRemessa() {
    if (NomeArquivo.trimmed().isEmpty()) throw EBancario(QStringLiteral("Nome do arquivo de remessa de pagamento não informado."));
    // The lines are complete before GravarArquivo is called, so an invalid payment raises without
    // touching the file.
    GravarArquivo(NomeArquivo, LinhasRemessa());
}

// Direcao 1 stands for a return and 0 for a remittance. The check is made here alone; LerRetornoDe
// accepts content already in memory whatever the direction.
void TArquivoPagamento::LerRetorno() {
    if (Direcao != 1) throw EBancario(QStringLiteral("Arquivo configurado como remessa: não lê retorno."));
    LerRetornoDe(LerArquivo(NomeArquivo));
}

// Reads in two stages: the file's shape and header are checked first, then the records are walked
// with the file trailer required at the end. Errors carry the line and, where one applies, the
// position, both counted from 1.
void TArquivoPagamento::LerRetornoDe(const QByteArray& conteudo) {
    if (!Itens) throw EBancario(QStringLiteral("Lista de pagamentos não informada para o retorno."));
    QStringList linhas = DividirLinhas(conteudo);
    if (linhas.isEmpty()) throw EArquivoBancario(1, 0, QStringLiteral("arquivo vazio."));
    // Without a configured bank, the first three characters of the file choose the table; an
    // unsupported bank raises here.
    const TLeiaute& lt = *LeiautePagamento(CodigoBanco.isEmpty() ? linhas.first().left(3) : CodigoBanco);
    const QString banco =
        QString::number(codigoBanco(CodigoBanco.isEmpty() ? linhas.first().left(3) : CodigoBanco)).rightJustified(3, QLatin1Char('0'));
    for (int i = 0; i < linhas.size(); ++i) {
        // Longer lines are refused, and shorter ones are filled with blanks, since trailing blanks
        // may have been cut. After this loop the fixed indexes used below exist in each line, even
        // one that was empty.
        if (linhas[i].size() > W)
            throw EArquivoBancario(i + 1, W + 1,
                                   QStringLiteral("linha com %1 posições; o leiaute CNAB 240 tem 240.").arg(linhas[i].size()));
        linhas[i] = linhas[i].leftJustified(W, QLatin1Char(' '));
    }
    if (linhas.first().mid(7, 1) != QLatin1String("0"))
        throw EArquivoBancario(1, 8, QStringLiteral("esperado o header de arquivo (registro tipo 0)."));
    // Matters when CodigoBanco was configured: it stops one bank's file from being read with
    // another bank's table. The number was padded again above, so 1 compares as "001".
    if (linhas.first().left(3) != banco)
        throw EArquivoBancario(1, 1, QStringLiteral("o arquivo é do banco %1, não do banco %2.").arg(linhas.first().left(3), banco));
    if (linhas.first().mid(142, 1) != QLatin1String("2"))
        throw EArquivoBancario(1, 143, QStringLiteral("o header não é de arquivo de retorno (esperado \"2\" na posição 143)."));
    // Results are collected in a local list, so a file refused halfway leaves the caller's
    // payments as they were.
    TRemessaPagamentoList lidos;
    bool fim = false;
    const TRegistro& ra = *lt.registro(u"Segmento A");
    for (int i = 1; i < linhas.size(); ++i) {
        const int n = i + 1;
        const QString& l = linhas[i];
        // Also refuses a second file appended to the first.
        if (fim) throw EArquivoBancario(n, 0, QStringLiteral("conteúdo após o trailer de arquivo."));
        const QChar tipo = l[7];
        if (tipo == QLatin1Char('9')) {
            fim = true;
            continue;
        }
        // Batch headers and trailers are passed over: their counts and totals are not compared
        // with the payments read.
        if (tipo == QLatin1Char('1') || tipo == QLatin1Char('5')) continue;
        if (tipo != QLatin1Char('3'))
            throw EArquivoBancario(n, 8, QStringLiteral("tipo de registro \"%1\" desconhecido (esperado 1, 3, 5 ou 9).").arg(tipo));
        const QChar seg = l[13];
        // Known segments with nothing this reader uses. Any other letter is refused rather than
        // skipped, so a detail of an unexpected kind does not go unnoticed.
        if (seg == QLatin1Char('B') || seg == QLatin1Char('C') || seg == QLatin1Char('Z')) continue;
        if (seg != QLatin1Char('A'))
            throw EArquivoBancario(n, 14, QStringLiteral("segmento \"%1\" desconhecido no retorno de pagamento.").arg(seg));
        // The reader keeps a view of the line and a reference to the record, so the list of lines
        // must not change while it is in use.
        TLeitorLinha a(ra, l, n);
        // Created inside the list before parsing, so the payment already has an owner if one of
        // the checks or reads below raises.
        TRemessaPagamento* p = lidos.FactoryRemessaPagamento();
        const QString id = a.texto(u"seu_numero");
        bool ok = false;
        // toInt also fails on an empty text, so a line without a payment number is refused instead
        // of being read as payment 0.
        p->IdPagamento = id.toInt(&ok);
        if (!ok)
            throw EArquivoBancario(n, ra.campo(u"seu_numero")->inicio,
                                   QStringLiteral("identificação do pagamento \"%1\" não é numérica.").arg(id));
        p->Favorecido.Nome = a.texto(u"nome_favorecido");
        p->Valor = a.valor(u"valor");
        p->DataPagamento = a.data(u"data_pagamento");
        p->DataEfetivacao = a.data(u"data_real");
        p->ValorEfetivado = a.valor(u"valor_real");
        // Taken untrimmed because the field is ten positions holding up to five two-character
        // codes; trimming leading blanks would shift the pairs.
        const QString oc = a.bruto(u"ocorrencias");
        p->CodigoRetorno = oc.left(2).trimmed();
        // A blank first pair means no result: no description and no success, and the later pairs
        // are not examined.
        if (p->CodigoRetorno.isEmpty()) {
            p->DescricaoRetorno.clear();
            p->Sucesso = false;
        } else {
            QStringList textos;
            // Steps through the pairs at 0, 2, 4, 6 and 8 and skips blank ones. "AGAN" followed by
            // blanks gives two descriptions joined by "; ", while CodigoRetorno keeps "AG".
            for (int k = 0; k + 2 <= oc.size(); k += 2) {
                const QString c = oc.mid(k, 2).trimmed();
                if (!c.isEmpty()) textos << DescricaoOcorrenciaPagamento(c);
            }
            p->DescricaoRetorno = textos.join(QStringLiteral("; "));
            // The first code alone decides. BD and BE confirm that the bank accepted an inclusion
            // or a change, so Sucesso does not by itself mean that the money has moved; 00 and 03
            // report an entry carried out.
            p->Sucesso = p->CodigoRetorno == QLatin1String("00") || p->CodigoRetorno == QLatin1String("BD") ||
                         p->CodigoRetorno == QLatin1String("BE") || p->CodigoRetorno == QLatin1String("03");
        }
    }
    // A missing trailer means the file was cut short; accepting it would silently lose the
    // payments after the cut.
    if (!fim)
        throw EArquivoBancario(linhas.size(), 0, QStringLiteral("arquivo incompleto: termina sem o trailer de arquivo (registro tipo 9)."));
    // Replaces, and does not merge: the payments the caller's list held are deleted, so pointers
    // into it must be fetched again.
    Itens->Assumir(lidos);
}

// Offers the layouts of a bank as options whose stored value is 240 or 400. For Caixa both entries
// are labelled CNAB 240 and 400 is just a layout code: LeiautePagamento picks its table by bank
// alone, and lines are 240 wide in either case. The switch covers the banks codigoBanco accepts,
// so the list is not empty.
std::unique_ptr<TOpcoes> TFactoryRemessaPagamento::Leiaute(const QString& banco) {
    const int b = codigoBanco(banco);
    QList<TOpcao> l;
    switch (b) {
    case 1: l = {{QStringLiteral("CNAB 240 - Banco do Brasil (pagamentos)"), 240, {}, {}}}; break;
    case 33: l = {{QStringLiteral("CNAB 240 - Santander (pagamentos)"), 240, {}, {}}}; break;
    case 104:
        l = {{QStringLiteral("CNAB 240 - Caixa (pagamentos, versão 080)"), 240, {}, {}},
             {QStringLiteral("CNAB 240 - Caixa (pagamentos, código de leiaute 400)"), 400, {}, {}}};
        break;
    case 237: l = {{QStringLiteral("CNAB 240 - Bradesco Multipag"), 240, {}, {}}}; break;
    case 341: l = {{QStringLiteral("CNAB 240 - Itaú SISPAG"), 240, {}, {}}}; break;
    }
    return std::make_unique<TOpcoes>(QStringLiteral("Leiaute de pagamento"), l);
}

}  // namespace kiv::banco
