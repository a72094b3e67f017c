/*
 * Builds the CNAB 240 record layout that banks share. The caller first gets a set of blocks from
 * BlocosFebraban, holding the account fields and the two version numbers, and may adjust it before
 * passing it to Leiaute240. That function sets each block between the fixed fields of its record
 * and returns the whole layout by value. Remittance segments P, Q and R and return segments T and
 * U sit in the same layout, so one object can write and read files.
 */
#include "Cnab240.h"

namespace kiv::banco {

// The blocks fill exact gaps: 33-72 in the file header, 34-73 in the batch header and 18-57 in
// segments P and T. A bank that replaces one has to stay inside the same range, or its fields
// overlap the fixed ones around it.
TBlocos240 BlocosFebraban(const char* versaoArquivo, const char* versaoLote) {
    TBlocos240 b;
    b.contaHeaderArquivo = {A("convenio", 33, 52), N("agencia", 53, 57),  A("dv_agencia", 58, 58),
                            N("conta", 59, 70),    A("dv_conta", 71, 71), A("dv_agencia_conta", 72, 72)};
    // One position further on than in the file header, because the registration number before it
    // is 15 wide here and 14 there.
    b.contaHeaderLote = {A("convenio", 34, 53), N("agencia", 54, 58),  A("dv_agencia", 59, 59),
                         N("conta", 60, 71),    A("dv_conta", 72, 72), A("dv_agencia_conta", 73, 73)};
    b.contaP = {N("agencia", 18, 22),  A("dv_agencia", 23, 23),       N("conta", 24, 35),
                A("dv_conta", 36, 36), A("dv_agencia_conta", 37, 37), A("nosso_numero", 38, 57)};
    // Copied, not shared: a later change to contaP does not reach contaT, so a bank with its own
    // our-number position has to change both.
    b.contaT = b.contaP;
    b.versaoArquivo = QString::fromLatin1(versaoArquivo);
    b.versaoLote = QString::fromLatin1(versaoLote);
    return b;
}

TLeiaute Leiaute240(const QString& nome, const TBlocos240& bl) {
    const int W = 240;
    // Held in named variables because constData points into them; the arrays must outlive the
    // lines below that use the pointers.
    const QByteArray va = bl.versaoArquivo.toLatin1(), vl = bl.versaoLote.toLatin1();
    TLeiaute lt;
    lt.nome = nome;
    lt.largura = W;

    // The file header belongs to no batch, hence the fixed lot 0000; the file trailer closes with
    // 9999.
    QList<TCampo> ha = {N("banco", 1, 3), N("lote", 4, 7, "0000"), A("#tipo", 8, 8, "0"), N("tipo_inscricao", 18, 18),
                        N("inscricao", 19, 32)};
    ha += bl.contaHeaderArquivo;
    ha += {A("nome_empresa", 73, 102),  A("nome_banco", 103, 132), N("codigo_remessa", 143, 143),         N("data_geracao", 144, 151),
           N("hora_geracao", 152, 157), N("nsa", 158, 163),        N("versao", 164, 166, va.constData()), N("densidade", 167, 171)};
    lt.registros << Registro("Header de arquivo", W, ha);

    // lote and operacao have no fixed value here, so they must be filled when the batch is
    // written.
    QList<TCampo> hl = {N("banco", 1, 3),
                        N("lote", 4, 7),
                        A("#tipo", 8, 8, "1"),
                        A("operacao", 9, 9),
                        N("servico", 10, 11, "01"),
                        N("versao_lote", 14, 16, vl.constData()),
                        N("tipo_inscricao", 18, 18),
                        N("inscricao", 19, 33)};
    hl += bl.contaHeaderLote;
    hl += {A("nome_empresa", 74, 103),    A("mensagem1", 104, 143),     A("mensagem2", 144, 183),
           N("numero_remessa", 184, 191), N("data_gravacao", 192, 199), N("data_credito", 200, 207)};
    lt.registros << Registro("Header de lote", W, hl);

    // Detail segments all have type 3 at position 8 and differ by the letter at position 14, so a
    // reader needs both to know the record.
    QList<TCampo> p = {N("banco", 1, 3),      N("lote", 4, 7), A("#tipo", 8, 8, "3"), N("sequencial", 9, 13), A("#segmento", 14, 14, "P"),
                       N("movimento", 16, 17)};
    p += bl.contaP;
    // The fields go on at 58, right after the account block. Amounts are 15 wide with two implied
    // decimals: 150.00 is written 000000000015000. Dates take eight positions, against six in CNAB
    // 400.
    p += {N("carteira", 58, 58),
          N("cadastramento", 59, 59, "1"),
          A("tipo_documento", 60, 60, "1"),
          N("emissao", 61, 61),
          A("distribuicao", 62, 62),
          A("numero_documento", 63, 77),
          N("vencimento", 78, 85),
          N("valor_titulo", 86, 100),
          N("agencia_cobradora", 101, 105),
          A("dv_agencia_cobradora", 106, 106),
          N("especie", 107, 108),
          A("aceite", 109, 109),
          N("data_emissao", 110, 117),
          N("codigo_juros", 118, 118),
          N("data_juros", 119, 126),
          N("juros", 127, 141),
          N("codigo_desconto", 142, 142),
          N("data_desconto", 143, 150),
          N("desconto", 151, 165),
          N("iof", 166, 180),
          N("abatimento", 181, 195),
          A("uso_empresa", 196, 220),
          N("codigo_protesto", 221, 221),
          N("dias_protesto", 222, 223),
          N("codigo_baixa", 224, 224),
          N("dias_baixa", 225, 227),
          N("moeda", 228, 229),
          N("contrato", 230, 239)};
    lt.registros << Registro("Segmento P", W, p);

    // The payer's data, with the guarantor after it. The postal code is split in two fields, five
    // digits and three: 30130010 goes out as 30130 and 010.
    lt.registros << Registro("Segmento Q", W,
                             {N("banco", 1, 3),
                              N("lote", 4, 7),
                              A("#tipo", 8, 8, "3"),
                              N("sequencial", 9, 13),
                              A("#segmento", 14, 14, "Q"),
                              N("movimento", 16, 17),
                              N("tipo_inscricao", 18, 18),
                              N("inscricao", 19, 33),
                              A("nome", 34, 73),
                              A("endereco", 74, 113),
                              A("bairro", 114, 128),
                              N("cep", 129, 133),
                              N("sufixo_cep", 134, 136),
                              A("cidade", 137, 151),
                              A("uf", 152, 153),
                              N("avalista_tipo", 154, 154),
                              N("avalista_inscricao", 155, 169),
                              A("avalista_nome", 170, 209),
                              N("banco_correspondente", 210, 212),
                              A("nosso_numero_correspondente", 213, 232)});

    // Holds the second and third discounts and the fine. The first discount and the interest are
    // in segment P, so a slip with a fine needs this segment as well.
    lt.registros << Registro(
        "Segmento R", W,
        {N("banco", 1, 3), N("lote", 4, 7), A("#tipo", 8, 8, "3"), N("sequencial", 9, 13), A("#segmento", 14, 14, "R"),
         N("movimento", 16, 17), N("codigo_desconto2", 18, 18), N("data_desconto2", 19, 26), N("desconto2", 27, 41),
         N("codigo_desconto3", 42, 42), N("data_desconto3", 43, 50), N("desconto3", 51, 65), N("codigo_multa", 66, 66),
         N("data_multa", 67, 74), N("multa", 75, 89), A("informacao_sacado", 90, 99), A("mensagem3", 100, 139), A("mensagem4", 140, 179)});

    QList<TCampo> t = {N("banco", 1, 3),       N("lote", 4, 7), A("#tipo", 8, 8, "3"), N("sequencial", 9, 13), A("#segmento", 14, 14, "T"),
                       N("ocorrencia", 16, 17)};
    t += bl.contaT;
    // From numero_documento to valor_titulo the fields stand four positions earlier than in
    // segment P, as T lacks the four single-position fields P has at 59-62: document number at 59
    // instead of 63, due date at 74 instead of 78.
    t += {N("carteira", 58, 58),
          A("numero_documento", 59, 73),
          N("vencimento", 74, 81),
          N("valor_titulo", 82, 96),
          N("banco_cobrador", 97, 99),
          N("agencia_cobradora", 100, 104),
          A("dv_agencia_cobradora", 105, 105),
          A("uso_empresa", 106, 130),
          N("moeda", 131, 132),
          N("sacado_tipo_inscricao", 133, 133),
          N("sacado_inscricao", 134, 148),
          A("sacado_nome", 149, 188),
          A("contrato", 189, 198),
          N("tarifa", 199, 213),
          A("motivo", 214, 223)};
    lt.registros << Registro("Segmento T", W, t);

    // Completes segment T: T identifies the title and gives the fee, U gives the amounts and dates
    // of the same occurrence. Neither is enough alone, and U has no our-number of its own bank, so
    // it has to be matched to the T it belongs to.
    lt.registros << Registro("Segmento U", W,
                             {N("banco", 1, 3),
                              N("lote", 4, 7),
                              A("#tipo", 8, 8, "3"),
                              N("sequencial", 9, 13),
                              A("#segmento", 14, 14, "U"),
                              N("ocorrencia", 16, 17),
                              N("juros", 18, 32),
                              N("desconto", 33, 47),
                              N("abatimento", 48, 62),
                              N("iof", 63, 77),
                              N("valor_pago", 78, 92),
                              N("valor_liquido", 93, 107),
                              N("outras_despesas", 108, 122),
                              N("outros_creditos", 123, 137),
                              N("data_ocorrencia", 138, 145),
                              // a date or blank: Sicredi leaves it blank on
                              // titles not credited (and Sicoob zero), so a
                              // line whose trailing blanks were cut may end
                              // before it; it is read as a date all the same
                              A("data_credito", 146, 153),
                              A("ocorrencia_sacado", 154, 157),
                              A("data_ocorrencia_sacado", 158, 165),
                              A("valor_ocorrencia_sacado", 166, 180),
                              A("complemento_ocorrencia", 181, 210),
                              A("banco_correspondente", 211, 213),
                              A("nosso_numero_correspondente", 214, 233)});

    // The record count sits at 18-23 here but at 24-29 in the file trailer, where 18-23 counts the
    // batches.
    lt.registros << Registro("Trailer de lote", W, {N("banco", 1, 3), N("lote", 4, 7), A("#tipo", 8, 8, "5"), N("qtd_registros", 18, 23)});
    lt.registros << Registro("Trailer de arquivo", W,
                             {N("banco", 1, 3), N("lote", 4, 7, "9999"), A("#tipo", 8, 8, "9"), N("qtd_lotes", 18, 23),
                              N("qtd_registros", 24, 29), N("qtd_contas", 30, 35)});
    return lt;
}

}  // namespace kiv::banco
