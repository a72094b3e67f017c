// Returns of the layouts without a real file in tests/data: each fixture is
// built here by hand, field by field at the positions of the bank's manual
// (named in each builder), independently of the reader's record tables. Two
// titles each: one settled with a fee of 2.50, one entry confirmed.
#include "Apoio.h"
#include "ArquivoCobranca.h"
#include "Erros.h"

using namespace kiv::banco;

namespace {

// A fixed-width line written position by position (1-based, as manuals
// number them); what is not written stays blank.
class LinhaManual {
public:
    explicit LinhaManual(int largura) : m_linha(largura, ' ') {}
    LinhaManual& em(int inicio, const char* valor) {
        const QByteArray v(valor);
        m_linha.replace(inicio - 1, v.size(), v);
        return *this;
    }
    QByteArray str() const { return m_linha; }

private:
    QByteArray m_linha;
};

QByteArray Arquivo(const QList<LinhaManual>& linhas) {
    QByteArray s;
    for (const LinhaManual& l : linhas) s += l.str() + '\n';
    return s;
}

// ---------------------------------------------------------------- CNAB 400

// Santander, "Layout de arquivo – CNAB 400 posições – cobrança", retorno:
// header, detail type 1 (our-number 63-70 with its digit, occurrence
// 109-110, values at 153, 176, 254, credit date 296-301), trailer.
QByteArray Santander400() {
    auto detalhe = [](const char* nn, const char* oc, const char* valor, const char* tarifa, const char* recebido, const char* credito,
                      const char* seq) {
        return LinhaManual(400)
            .em(1, "1")
            .em(2, "02")
            .em(4, "12345678000195")
            .em(18, "3163")
            .em(22, "01300286")
            .em(30, "01300286")
            .em(38, "C12P2601")
            .em(63, nn)
            .em(108, "5")
            .em(109, oc)
            .em(111, "040325")
            .em(117, "5000")
            .em(147, "100325")
            .em(153, valor)
            .em(166, "033")
            .em(169, "31630")
            .em(176, tarifa)
            .em(254, recebido)
            .em(296, credito)
            .em(302, "JOAO DA SILVA")
            .em(395, seq);
    };
    return Arquivo({LinhaManual(400)
                        .em(1, "02RETORNO01COBRANCA")
                        .em(27, "3163")
                        .em(31, "01300286")
                        .em(39, "01300286")
                        .em(47, "IMOBILIARIA EXEMPLO")
                        .em(77, "033")
                        .em(80, "SANTANDER")
                        .em(95, "050325")
                        .em(395, "000001"),
                    detalhe("00001406", "06", "0000000015000", "0000000000250", "0000000015000", "050325", "000002"),
                    detalhe("00001414", "02", "0000000020000", "0000000000000", "0000000000000", "000000", "000003"),
                    LinhaManual(400).em(1, "9201033").em(395, "000004")});
}

// Sicoob, "Leiaute CNAB 400 – cobrança", retorno (the CBR643 pattern):
// our-number with digit 63-74, modality 107-108, credit date 176-181, fee
// 182-188, amount received 254-266.
QByteArray Sicoob400() {
    auto detalhe = [](const char* nn, const char* oc, const char* valor, const char* tarifa, const char* recebido, const char* credito,
                      const char* seq) {
        return LinhaManual(400)
            .em(1, "1")
            .em(2, "02")
            .em(4, "12345678000195")
            .em(18, "4327")
            .em(22, "0")
            .em(23, "00001234")
            .em(31, "5")
            .em(32, "000000")
            .em(38, "C12P2601")
            .em(63, nn)
            .em(75, "01")
            .em(107, "05")
            .em(109, oc)
            .em(111, "040325")
            .em(117, "5000")
            .em(147, "100325")
            .em(153, valor)
            .em(166, "756")
            .em(169, "4327")
            .em(173, "0")
            .em(174, "01")
            .em(176, credito)
            .em(182, tarifa)
            .em(254, recebido)
            .em(395, seq);
    };
    return Arquivo({LinhaManual(400)
                        .em(1, "02RETORNO01COBRANCA")
                        .em(27, "4327")
                        .em(31, "0")
                        .em(32, "00001234")
                        .em(40, "5")
                        .em(47, "IMOBILIARIA EXEMPLO")
                        .em(77, "756")
                        .em(80, "BANCOOBCED")
                        .em(95, "050325")
                        .em(101, "0000001")
                        .em(395, "000001"),
                    detalhe("000000000219", "06", "0000000015000", "0000250", "0000000015000", "050325", "000002"),
                    detalhe("000000000227", "02", "0000000020000", "0000000", "0000000000000", "000000", "000003"),
                    LinhaManual(400).em(1, "9").em(395, "000004")});
}

// ---------------------------------------------------------------- CNAB 240

// The FEBRABAN "Layout padrão CNAB 240" frame (file header, batch header,
// T and U per title, batch and file trailers) with the bank's own block of
// account and our-number at 18-57 of segment T.
QByteArray Retorno240(const char* banco, const char* versao, const std::function<void(LinhaManual&, int titulo)>& contaT) {
    auto t = [&](int titulo, const char* seq, const char* oc, const char* valor, const char* tarifa) {
        LinhaManual l(240);
        l.em(1, banco).em(4, "0001").em(8, "3").em(9, seq).em(14, "T").em(16, oc);
        contaT(l, titulo);
        l.em(58, "1")
            .em(59, "C12P2601")
            .em(74, "10032025")
            .em(82, valor)
            .em(97, banco)
            .em(100, "00165")
            .em(106, "100")
            .em(133, "1")
            .em(134, "000012345678909")
            .em(149, "JOAO DA SILVA")
            .em(199, tarifa);
        return l;
    };
    auto u = [&](const char* seq, const char* oc, const char* pago, const char* liquido, const char* credito) {
        return LinhaManual(240)
            .em(1, banco)
            .em(4, "0001")
            .em(8, "3")
            .em(9, seq)
            .em(14, "U")
            .em(16, oc)
            .em(18, "000000000000000")
            .em(78, pago)
            .em(93, liquido)
            .em(138, "04032025")
            .em(146, credito);
    };
    return Arquivo(
        {LinhaManual(240)
             .em(1, banco)
             .em(4, "0000")
             .em(8, "0")
             .em(18, "2")
             .em(19, "12345678000195")
             .em(73, "IMOBILIARIA EXEMPLO")
             .em(143, "2")
             .em(144, "05032025")
             .em(158, "000001")
             .em(164, versao),
         LinhaManual(240).em(1, banco).em(4, "0001").em(8, "1").em(9, "T").em(10, "01").em(18, "2").em(19, "012345678000195"),
         t(1, "00001", "06", "000000000015000", "000000000000250"), u("00002", "06", "000000000015000", "000000000014750", "05032025"),
         t(2, "00003", "02", "000000000020000", "000000000000000"), u("00004", "02", "000000000000000", "000000000000000", "00000000"),
         LinhaManual(240).em(1, banco).em(4, "0001").em(8, "5").em(18, "000006"),
         LinhaManual(240).em(1, banco).em(4, "9999").em(8, "9").em(18, "000001").em(24, "000008")});
}

// Sicredi, "Manual para cedentes do Sicredi – Cobrança padrão 240 posições":
// the cooperative's agency at 18-22, the beneficiary code at 24-35, the
// our-number (year, byte, sequence, digit) left-aligned at 38-57.
QByteArray Sicredi240() {
    return Retorno240("748", "081", [](LinhaManual& l, int titulo) {
        l.em(18, "00165").em(24, "000000012345").em(38, titulo == 1 ? "252000010" : "252000028");
    });
}

// Bradesco, "Leiaute CNAB 240 – cobrança": at 38-57 the wallet (3), zeros
// (5), our-number (11) and its digit.
QByteArray Bradesco240() {
    return Retorno240("237", "084", [](LinhaManual& l, int titulo) {
        l.em(18, "01234").em(24, "000000012345").em(36, "6").em(38, titulo == 1 ? "0090000000000000002P" : "00900000000000000038");
    });
}

// Itaú, "Cobrança – CNAB 240": agency "0" + 4 at 18-22, zeros and account
// at 24-35, its DAC at 37, wallet 38-40, our-number 41-48, its DAC at 49.
QByteArray Itau240() {
    return Retorno240("341", "040", [](LinhaManual& l, int titulo) {
        l.em(18, "00730")
            .em(24, "000000003511")
            .em(37, "0")
            .em(38, "109")
            .em(41, titulo == 1 ? "00000011" : "00000012")
            .em(49, titulo == 1 ? "4" : "2");
    });
}

struct CasoLeiaute {
    const char* nome;
    const char* banco;
    QByteArray (*arquivo)();
    int largura;
    const char* numeroBancario;  // of the first title, as in the file
    const char* nossoNumero;     // the slip's sequence
    const char* digito;
    const char* controle;  // "C<contract>P<yymm>" back in SeuNumero or NumeroDocumento
};

void PrintTo(const CasoLeiaute& c, std::ostream* os) {
    *os << c.nome << " (banco " << c.banco << ", CNAB " << c.largura << ", nosso número " << c.nossoNumero << ")";
}

const CasoLeiaute casos[] = {
    {"Santander033_Cnab400", "033", Santander400, 400, "00001406", "140", "6", "C12P2601"},
    {"Sicoob756_Cnab400", "756", Sicoob400, 400, "000000000219", "21", "9", "C12P2601"},
    {"Sicredi748_Cnab240", "748", Sicredi240, 240, "252000010", "1", "0", "C12P2601"},
    {"Bradesco237_Cnab240", "237", Bradesco240, 240, "0090000000000000002P", "2", "P", "100"},
    {"Itau341_Cnab240", "341", Itau240, 240, "00000011", "11", "4", "100"},
};

class RetornoPorLeiaute : public ::testing::TestWithParam<CasoLeiaute> {};

QByteArray ComCrlf(QByteArray s) { return s.replace("\n", "\r\n"); }
QByteArray SemFimDeLinhaFinal(QByteArray s) {
    s.chop(1);
    return s;
}
QByteArray SemBrancosFinais(const QByteArray& s) {
    QList<QByteArray> linhas = s.split('\n');
    for (QByteArray& l : linhas)
        while (l.endsWith(' ')) l.chop(1);
    return linhas.join('\n');
}

}  // namespace

TEST_P(RetornoPorLeiaute, LidoDoArquivoFeitoPeloManual) {
    const CasoLeiaute& c = GetParam();
    const QByteArray original = c.arquivo();
    for (const QByteArray& variante : {original, ComCrlf(original), SemFimDeLinhaFinal(original), SemBrancosFinais(original),
                                       SemFimDeLinhaFinal(ComCrlf(SemBrancosFinais(original)))}) {
        TBoletoList l;
        TArquivoCobranca a;
        a.Boletos = &l;
        a.CodigoBanco = QString::fromLatin1(c.banco);
        a.Direcao = TArquivoCobranca::dirRetorno;
        a.LerRetornoDe(variante);
        EXPECT_EQ(a.LeiauteLido(), c.largura);
        ASSERT_EQ(l.GetCountItems(), 2) << c.nome;
        const TBoleto& pago = *l.GetItem(0);
        EXPECT_EQ(pago.DadosGerados.NumeroBancario, QString::fromLatin1(c.numeroBancario));
        EXPECT_EQ(pago.NossoNumero, QString::fromLatin1(c.nossoNumero));
        EXPECT_EQ(pago.DadosGerados.DigitoNossoNumero, QString::fromLatin1(c.digito));
        EXPECT_EQ(pago.OcorrenciaOriginal, QStringLiteral("06"));
        EXPECT_TRUE(pago.Liquidacao);
        EXPECT_EQ(pago.DataOcorrencia, QDate(2025, 3, 4));
        EXPECT_EQ(pago.DataCredito, QDate(2025, 3, 5));
        EXPECT_EQ(pago.DataVencimento, QDate(2025, 3, 10));
        EXPECT_EQ(pago.ValorDocumento, M("150.00"));
        EXPECT_EQ(pago.ValorDespesaCobranca, M("2.50"));
        EXPECT_EQ(pago.ValorRecebido, M("150.00"));
        EXPECT_EQ(pago.ValorPago, M("150.00"));  // gross in each of these layouts
        const QString controle = QString::fromLatin1(c.controle);
        EXPECT_TRUE(pago.SeuNumero == controle || pago.NumeroDocumento == controle) << pago.SeuNumero << " / " << pago.NumeroDocumento;
        const TBoleto& entrada = *l.GetItem(1);
        EXPECT_EQ(entrada.OcorrenciaOriginal, QStringLiteral("02"));
        EXPECT_FALSE(entrada.Liquidacao);
        EXPECT_EQ(entrada.ValorDocumento, M("200.00"));
        EXPECT_EQ(entrada.ValorPago, kiv::Money());
        EXPECT_FALSE(entrada.DataCredito.isValid());
    }
}

TEST_P(RetornoPorLeiaute, TituloRemovidoRecusado) {
    // the second title's lines taken out: the trailer counts (CNAB 240) or
    // the line numbers (CNAB 400) no longer match
    const CasoLeiaute& c = GetParam();
    QList<QByteArray> linhas = c.arquivo().split('\n');
    linhas.removeLast();  // the empty piece after the last line end
    if (c.largura == 400)
        linhas.removeAt(2);
    else
        linhas.remove(4, 2);
    TBoletoList l;
    TArquivoCobranca a;
    a.Boletos = &l;
    a.CodigoBanco = QString::fromLatin1(c.banco);
    a.Direcao = TArquivoCobranca::dirRetorno;
    try {
        a.LerRetornoDe(linhas.join('\n'));
        FAIL() << c.nome << ": título removido lido sem queixa";
    } catch (const EArquivoBancario& e) {
        EXPECT_EQ(e.linha(), c.largura == 400 ? 3 : 5) << e.mensagem();
        EXPECT_TRUE(
            e.mensagem().contains(c.largura == 400 ? QStringLiteral("sequencial do registro 4") : QStringLiteral("trailer de lote")))
            << e.mensagem();
    }
    EXPECT_EQ(l.GetCountItems(), 0);
}

INSTANTIATE_TEST_SUITE_P(Leiautes, RetornoPorLeiaute, ::testing::ValuesIn(casos), NomeDoCaso());

// Sicredi writes blanks, not zeros, in the credit date of segment U for a title
// it has not credited (a public report of a library reading its real CNAB 240
// returns). With the trailing blanks cut, that U line ends at the occurrence
// date: it is read, with no credit date; a line that ends inside the
// occurrence date is still refused as cut.
TEST(RetornoCnab240, DataDeCreditoEmBrancoDoSicredi) {
    QList<QByteArray> linhas = Sicredi240().split('\n');
    linhas[5].replace(145, 8, "        ");  // the entry title's U, credit date 146-153
    const QByteArray semBrancos = SemBrancosFinais(linhas.join('\n'));
    ASSERT_EQ(semBrancos.split('\n')[5].size(), 145);
    TBoletoList l;
    TArquivoCobranca a;
    a.Boletos = &l;
    a.CodigoBanco = QStringLiteral("748");
    a.Direcao = TArquivoCobranca::dirRetorno;
    a.LerRetornoDe(ComCrlf(semBrancos));
    ASSERT_EQ(l.GetCountItems(), 2);
    EXPECT_EQ(l.GetItem(0)->DataCredito, QDate(2025, 3, 5));
    EXPECT_EQ(l.GetItem(1)->DataOcorrencia, QDate(2025, 3, 4));
    EXPECT_FALSE(l.GetItem(1)->DataCredito.isValid());

    QList<QByteArray> cortadas = semBrancos.split('\n');
    cortadas[5] = cortadas[5].left(141);
    TBoletoList l2;
    a.Boletos = &l2;
    try {
        a.LerRetornoDe(cortadas.join('\n'));
        FAIL() << "segmento U cortado na data de ocorrência lido sem queixa";
    } catch (const EArquivoBancario& e) {
        EXPECT_EQ(e.linha(), 6);
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("campo data_ocorrencia"))) << e.mensagem();
    }
    EXPECT_EQ(l2.GetCountItems(), 0);

    // letters where the date goes are still refused, naming the position
    QList<QByteArray> letras = linhas;
    letras[5].replace(145, 8, "05MAR25 ");
    TBoletoList l3;
    a.Boletos = &l3;
    try {
        a.LerRetornoDe(letras.join('\n'));
        FAIL() << "data de crédito com letras lida sem queixa";
    } catch (const EArquivoBancario& e) {
        EXPECT_EQ(e.linha(), 6);
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("data_credito"))) << e.mensagem();
    }
    EXPECT_EQ(l3.GetCountItems(), 0);
}
