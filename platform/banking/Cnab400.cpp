/*
 * Builds the record tables and the lines that CNAB 400 collection files have in common, leaving
 * each bank to add its own parts. The header functions merge the bank's fields with the common
 * ones and hand the result to Registro, which needs them in rising column order and fills the gaps
 * with blanks. GerarRemessa400 drives a remittance: it fills each TLinha with shared values, lets
 * the matching callback change it, and only then turns it into text. The growing list of lines is
 * the one source of record numbers, so a record must be appended before the next one is numbered.
 */
#include "Cnab400.h"
#include "Banco.h"
#include "Texto.h"

namespace kiv::banco {

// The bank's fields are split around columns 77-100, which are the same for all banks, because
// Registro stops the program on a field that starts before the previous one ends. Each group must
// already be in rising order: a field at 27 goes to `meio`, one at 101 to `fim`.
TRegistro Header400Retorno(QList<TCampo> proprios) {
    QList<TCampo> meio, fim;
    for (const TCampo& p : proprios) (p.inicio < 77 ? meio : fim) << p;
    QList<TCampo> c = {A("#tipo", 1, 1, "0"), A("#operacao", 2, 2, "2"), A("literal", 3, 9, "RETORNO"), N("servico", 10, 11),
                       A("literal_servico", 12, 26)};
    // the bank's own fields at 27-46 leave the company's name at 47-76
    c += meio;
    // The choice depends only on whether `meio` has a field, not on where that field ends, so the
    // bank's fields before 77 must finish by 46.
    c += meio.isEmpty() ? A("empresa", 27, 76) : A("empresa", 47, 76);
    c += {N("banco", 77, 79), A("nome_banco", 80, 94), N("data_geracao", 95, 100)};
    c += fim;
    c += N("sequencial", 395, 400);
    return Registro("Header", 400, c);
}

// Unlike the return header, the company's name starts at 47 even when the bank has no field before
// it; Registro then leaves 27-46 blank.
TRegistro Header400Remessa(const char* nomeBanco, QList<TCampo> proprios) {
    QList<TCampo> c = {A("#tipo", 1, 1, "0"), A("#operacao", 2, 2, "1"), A("literal", 3, 9, "REMESSA"), N("servico", 10, 11, "01"),
                       A("literal_servico", 12, 26)};
    QList<TCampo> meio, fim;
    for (const TCampo& p : proprios) (p.inicio < 77 ? meio : fim) << p;
    c += meio;
    c += {A("nome_empresa", 47, 76), N("banco", 77, 79), A("nome_banco", 80, 94, nomeBanco), N("data_geracao", 95, 100)};
    c += fim;
    c += N("sequencial", 395, 400);
    return Registro("Header", 400, c);
}

// Columns 2-394 become one blank filler in Registro. A bank with totals in its trailer needs its
// own record.
TRegistro Trailer400() { return Registro("Trailer", 400, {A("#tipo", 1, 1, "9"), N("sequencial", 395, 400)}); }

// Columns 127-146 and 333-394 are left out, so they turn into blanks unless the caller puts fields
// there. Such fields must be inserted in column order, before `sequencial`, not appended after it.
QList<TCampo> CamposRetornoCbr643() {
    return {N("carteira", 107, 108),
            N("ocorrencia", 109, 110),
            N("data_ocorrencia", 111, 116),
            A("numero_documento", 117, 126),
            N("vencimento", 147, 152),
            N("valor_titulo", 153, 165),
            N("banco_recebedor", 166, 168),
            N("agencia_recebedora", 169, 172),
            A("dv_agencia_recebedora", 173, 173),
            N("especie", 174, 175),
            N("data_credito", 176, 181),
            N("tarifa", 182, 188),
            N("outras_despesas", 189, 201),
            N("juros_desconto", 202, 214),
            N("iof", 215, 227),
            N("abatimento", 228, 240),
            N("desconto", 241, 253),
            N("valor_recebido", 254, 266),
            N("juros", 267, 279),
            N("outros_creditos", 280, 292),
            N("abatimento_nao_aproveitado", 293, 305),
            N("valor_lancamento", 306, 318),
            N("indicativo_debito_credito", 319, 319),
            N("indicativo_valor", 320, 320),
            N("valor_ajuste", 321, 332),
            N("sequencial", 395, 400)};
}

// The table is built on the first call and lives until the program ends, so the reference can be
// kept. Keys are two-character text: look up "02", not "2", and be ready for codes that have no
// entry.
const QHash<QString, QString>& Ocorrencias400() {
    static const QHash<QString, QString> t = {
        {QStringLiteral("02"), QStringLiteral("Confirmação de entrada de título")},
        {QStringLiteral("03"), QStringLiteral("Comando recusado")},
        {QStringLiteral("05"), QStringLiteral("Liquidado sem registro")},
        {QStringLiteral("06"), QStringLiteral("Liquidação normal")},
        {QStringLiteral("07"), QStringLiteral("Liquidação por conta")},
        {QStringLiteral("08"), QStringLiteral("Liquidação por saldo")},
        {QStringLiteral("09"), QStringLiteral("Baixa de título")},
        {QStringLiteral("10"), QStringLiteral("Baixa solicitada")},
        {QStringLiteral("12"), QStringLiteral("Abatimento concedido")},
        {QStringLiteral("14"), QStringLiteral("Alteração de vencimento")},
        {QStringLiteral("15"), QStringLiteral("Liquidação em cartório")},
        {QStringLiteral("17"), QStringLiteral("Liquidação após baixa")},
        {QStringLiteral("19"), QStringLiteral("Confirmação de instrução de protesto")},
        {QStringLiteral("23"), QStringLiteral("Indicação de encaminhamento a cartório")},
        {QStringLiteral("28"), QStringLiteral("Débito de tarifas/custas")},
    };
    return t;
}

// Every kind other than tiPessoaFisica is written as 2, including one left unset.
int TipoInscricao400(const TPessoa& p) { return p.TipoInscricao == tiPessoaFisica ? 1 : 2; }

// The face value must not be zero, as it is the divisor. Adding half of it before the integer
// division does the rounding: a fine of 1,00 on 30,00 gives (100 * 10000 + 1500) / 3000 = 333,
// that is 3,33%.
std::int64_t PercentualMulta(const TBoleto& b) {
    const std::int64_t face = b.ValorDocumento.toCents();
    return (b.ValorMulta.toCents() * 10000 + face / 2) / face;
}

// The number and complement bring their separator with them, so an empty one leaves no stray comma
// or space.
QString EnderecoCompleto(const TEndereco& e) {
    QString rua = e.Rua.trimmed();
    if (!e.Numero.trimmed().isEmpty()) rua += QStringLiteral(", ") + e.Numero.trimmed();
    if (!e.Complemento.trimmed().isEmpty()) rua += QLatin1Char(' ') + e.Complemento.trimmed();
    return rua;
}

// Fields guarded by `tem` are optional. Due date, value and the payer's registration and name are
// written without asking, so each detail record must have them or TLinha stops the program.
void PreencherDetalhe400(TLinha& d, const TBanco& banco, const TBoleto& b, const TContextoRemessa& ctx) {
    if (d.tem(u"numero_documento")) d.texto(u"numero_documento", b.NumeroDocumento);
    d.data(u"vencimento", b.DataVencimento);
    d.valor(u"valor_titulo", b.ValorDocumento);
    // Kind codes may be numbers or letters depending on the bank. Digits are right-aligned with
    // zeros, while letters must go through `texto`, since `digitos` would drop them.
    if (d.tem(u"especie")) {
        const QString especie = banco.CodigoEspecie(b.EspecieTitulo, lcCnab400);
        if (SoDigitos(especie))
            d.digitos(u"especie", especie);
        else
            d.texto(u"especie", especie);
    }
    if (d.tem(u"aceite")) d.texto(u"aceite", b.AceiteDocumento == adSim ? u"A" : u"N");
    if (d.tem(u"data_emissao")) d.data(u"data_emissao", b.DataDocumento.isValid() ? b.DataDocumento : ctx.geracao.date());
    // The field holds an amount per day, so interest of another kind is not copied into it; the
    // bank's own step has to write that.
    if (d.tem(u"juros")) d.valor(u"juros", b.TipoJuro == tjValorDia ? b.ValorMoraJuros : kiv::Money());
    if (d.tem(u"iof")) d.valor(u"iof", b.ValorIOF);
    if (d.tem(u"abatimento")) d.valor(u"abatimento", b.ValorAbatimento);
    // A discount is written only with a valid limit date. A record that has `desconto` must also
    // have `data_desconto`, which is not tested separately.
    if (b.ValorBonificacao > kiv::Money() && b.DataDesconto.isValid() && d.tem(u"desconto"))
        d.data(u"data_desconto", b.DataDesconto).valor(u"desconto", b.ValorBonificacao);
    if (d.tem(u"sacado_tipo_inscricao")) d.numero(u"sacado_tipo_inscricao", TipoInscricao400(b.Sacado));
    d.digitos(u"sacado_inscricao", b.Sacado.InscricaoFederal);
    d.texto(u"sacado_nome", b.Sacado.Nome);
    // the full address where the record has its five fields (others write
    // their own short form)
    const bool enderecoCompleto = d.tem(u"endereco") && d.tem(u"bairro") && d.tem(u"cep") && d.tem(u"cidade") && d.tem(u"uf");
    if (b.Sacado.TemEndereco && enderecoCompleto) {
        const TEndereco& e = b.Sacado.Endereco;
        d.texto(u"endereco", EnderecoCompleto(e))
            .texto(u"bairro", e.Bairro)
            .digitos(u"cep", e.CEP)
            .texto(u"cidade", e.Cidade)
            .texto(u"uf", e.Estado);
    }
}

// The layout must contain Header, Detalhe and Trailer, because the lookups are dereferenced
// untested. Callbacks may be empty.
QStringList GerarRemessa400(const TBanco& banco, const TLeiaute& lt, const QList<TBoleto*>& boletos, const TContextoRemessa& ctx,
                            const TEscrita400& escrita) {
    if (boletos.isEmpty()) throw EBoleto(QStringLiteral("Nenhum boleto para gerar a remessa."));
    const TBoleto& primeiro = *boletos.first();
    QStringList linhas;
    TLinha h(*lt.registro(u"Header"), lt.largura);
    if (h.tem(u"literal_servico")) h.texto(u"literal_servico", u"COBRANCA");
    if (h.tem(u"data_geracao")) h.data(u"data_geracao", ctx.geracao.date());
    h.numero(u"sequencial", 1);
    // Header and trailer callbacks see just the first slip, so what they take from it has to hold
    // for the whole list.
    if (escrita.header) escrita.header(h, primeiro);
    linhas << h.str();
    const TRegistro& rd = *lt.registro(u"Detalhe");
    for (const TBoleto* b : boletos) {
        TLinha d(rd, lt.largura);
        PreencherDetalhe400(d, banco, *b, ctx);
        // The number comes from the lines already written, not from a slip counter. With the
        // header as 1 and the first detail as 2, a record added by `depois` is 3 and the next
        // detail gets 4. `depois` must number its own records.
        d.numero(u"sequencial", linhas.size() + 1);
        if (escrita.detalhe) escrita.detalhe(d, *b);
        linhas << d.str();
        if (escrita.depois) escrita.depois(linhas, *b);
    }
    TLinha t(*lt.registro(u"Trailer"), lt.largura);
    t.numero(u"sequencial", linhas.size() + 1);
    if (escrita.trailer) escrita.trailer(t, primeiro);
    linhas << t.str();
    return linhas;
}

}  // namespace kiv::banco
