// Santander (033, also its former code 353): slips with a 12-digit
// our-number and module 11 digit; collection files in Santander's CNAB 240
// and CNAB 400.
#include "Banco.h"
#include "Cnab240.h"
#include "Cnab400.h"
#include "Modulos.h"
#include "Texto.h"

namespace kiv::banco {
namespace {

// Slip and files share one number format: GerarCampoLivre writes NumeroBancario as 12 digits, a
// hyphen and a check digit. The CNAB 240 remittance sends these 13 digits, CNAB 400 only the last
// eight, and LerRetorno takes the digit off again. The class has no data members, so methods pass
// state only through the slip.
class TBanco033 final : public TBanco {
public:
    QString Codigo() const override { return QStringLiteral("033"); }
    QString Digito() const override { return QStringLiteral("7"); }
    QString Nome() const override { return QStringLiteral("Banco Santander (Brasil) S.A."); }

    // The wallet numbers have three digits, just what the end of the free field holds. Both
    // remittance formats translate them to a one-digit bank code, each with its own mapping, so a
    // new wallet must be added to both.
    QList<TOpcao> Carteiras() const override {
        return {{QStringLiteral("101 - Cobrança Simples Rápida com Registro"), 101, tcSimples, {}},
                {QStringLiteral("102 - Cobrança Simples sem Registro"), 102, tcSimples, {}},
                {QStringLiteral("104 - Cobrança Simples Eletrônica com Registro"), 104, tcSimples, {}},
                {QStringLiteral("201 - Penhor Rápida com Registro"), 201, tcCaucionada, {}}};
    }

    // The beneficiary code of Santander has seven digits.
    void ValidarCodigoCedente(const QString& codigo, int carteira) const override {
        // Unlike Banco do Brasil, an empty code is refused, because GerarCampoLivre puts the code
        // into the barcode. Fewer than seven digits are accepted.
        const QString c = DigitosDoCodigo(codigo);
        if (c.isEmpty() || c.size() > 7)
            throw EBoleto(QStringLiteral("Código do beneficiário \"%1\" inválido para a carteira %2 do Santander: informe até 7 dígitos.")
                              .arg(codigo.trimmed())
                              .arg(carteira));
    }

    // GerarRemessa and LerRetorno test only for lcCnab400 and handle anything else as CNAB 240.
    QList<int> LeiautesCobranca() const override { return {lcCnab240, lcCnab400}; }

    // 11 - (sum % 11) with weights 2..9; 10 and 11 give 0.
    static QString DigitoNossoNumero(const QString& nn12) {
        // For 000000000123 the sum is 3*2 + 2*3 + 1*4 = 16, 16 % 11 = 5 and the digit is 6. For
        // 000000000006 it is 12, the remainder 1 gives 10, and the digit becomes 0. The result is
        // always one numeral, never a letter, so number and digit can be sent together as 13
        // digits.
        const int dv = 11 - SomaModulo11(nn12) % 11;
        return QString::number(dv > 9 ? 0 : dv);
    }

    // Fills the DadosGerados fields that the slip and both remittance formats read. The check
    // digit comes first because the free field and NumeroBancario both contain it.
    void GerarCampoLivre(TBoleto& b) const override {
        const QString ced = Numero(b.Cedente.CodigoCedente, 7, QStringLiteral("Código do beneficiário"));
        const QString nn = Numero(b.NossoNumero, 12, QStringLiteral("Nosso número"));
        TDadosGerados& g = b.DadosGerados;
        g.DigitoNossoNumero = DigitoNossoNumero(nn);
        // "9", beneficiary (7), our-number with digit (13), IOF "0", wallet (3)
        g.CampoLivre = QLatin1Char('9') + ced + nn + g.DigitoNossoNumero + QLatin1Char('0') +
                       QString::number(b.Carteira).rightJustified(3, QLatin1Char('0'));
        // Stripped of its hyphen this has 13 digits, and the remittance code counts on it:
        // left(12) is the number and right(8) its last seven digits with the check digit.
        g.NumeroBancario = nn + QLatin1Char('-') + g.DigitoNossoNumero;
        const auto& c = b.Cedente.ContaBancaria;
        // The beneficiary code stands where Banco do Brasil prints the account, for example
        // "1234-5 / 1234567".
        g.AgenciaCodigoCedente = SomenteDigitos(c.Agencia).rightJustified(4, QLatin1Char('0')) +
                                 (c.DigitoAgencia.isEmpty() ? QString() : QLatin1Char('-') + c.DigitoAgencia) + QStringLiteral(" / ") + ced;
    }

    // Santander, "Layout de arquivo – CNAB 400 posições – cobrança" (remessa
    // and retorno): our-number of 7 digits and its digit at 63-70.
    static const TLeiaute* Leiaute400(bool remessa) {
        // Remittance and return are separate layouts because their details part ways after
        // position 110: 111 starts the document number in one and the occurrence date in the
        // other. Both are built once, on first use.
        static const TLeiaute rem = [] {
            TLeiaute l;
            l.nome = QStringLiteral("CNAB 400 Santander cobrança (remessa)");
            l.largura = 400;
            // The name is filled with blanks to 15 characters, as in the Banco do Brasil header.
            l.registros << Header400Remessa("SANTANDER      ",
                                            {A("codigo_transmissao", 27, 46), N("zeros", 101, 116), N("versao", 392, 394)});
            l.registros << Registro("Detalhe", 400,
                                    {A("#tipo", 1, 1, "1"),
                                     N("tipo_inscricao", 2, 3),
                                     N("inscricao", 4, 17),
                                     N("agencia", 18, 21),
                                     N("conta", 22, 29),
                                     N("conta_cobranca", 30, 37),
                                     A("uso_empresa", 38, 62),
                                     N("nosso_numero", 63, 70),
                                     N("data_desconto2", 71, 76),
                                     N("codigo_multa", 78, 78),
                                     N("percentual_multa", 79, 82),
                                     N("unidade_moeda", 83, 84),
                                     N("valor_outra_moeda", 85, 97),
                                     N("data_multa", 102, 107),
                                     N("carteira", 108, 108),
                                     N("ocorrencia", 109, 110),
                                     A("numero_documento", 111, 120),
                                     N("vencimento", 121, 126),
                                     N("valor_titulo", 127, 139),
                                     N("banco", 140, 142, "033"),
                                     N("agencia_cobradora", 143, 147),
                                     N("especie", 148, 149),
                                     A("aceite", 150, 150),
                                     N("data_emissao", 151, 156),
                                     N("instrucao1", 157, 158),
                                     N("instrucao2", 159, 160),
                                     N("juros", 161, 173),
                                     N("data_desconto", 174, 179),
                                     N("desconto", 180, 192),
                                     N("iof", 193, 205),
                                     N("abatimento", 206, 218),
                                     N("sacado_tipo_inscricao", 219, 220),
                                     N("sacado_inscricao", 221, 234),
                                     A("sacado_nome", 235, 274),
                                     A("endereco", 275, 314),
                                     A("bairro", 315, 326),
                                     N("cep", 327, 334),
                                     A("cidade", 335, 349),
                                     A("uf", 350, 351),
                                     A("sacador", 352, 381),
                                     A("complemento", 383, 385),
                                     N("dias_protesto", 392, 393),
                                     N("sequencial", 395, 400)});
            // the trailer counts the file's lines and sums the face values
            l.registros << Registro(
                "Trailer", 400,
                {A("#tipo", 1, 1, "9"), N("qtd_linhas", 2, 7), N("valor_total", 8, 20), N("zeros", 21, 394), N("sequencial", 395, 400)});
            return l;
        }();
        // Our-number and occurrence sit where the remittance has them, at 63-70 and 109-110, but
        // the due date moves from 121 to 147 and the face value from 127 to 153. A position must
        // therefore not be copied from one layout to the other unchecked.
        static const TLeiaute ret = [] {
            TLeiaute l;
            l.nome = QStringLiteral("CNAB 400 Santander cobrança (retorno)");
            l.largura = 400;
            l.registros << Header400Retorno({N("agencia", 27, 30), N("conta", 31, 38), N("conta_cobranca", 39, 46)});
            l.registros << Registro("Detalhe", 400,
                                    {A("#tipo", 1, 1, "1"),
                                     N("tipo_inscricao", 2, 3),
                                     N("inscricao", 4, 17),
                                     N("agencia", 18, 21),
                                     N("conta", 22, 29),
                                     N("conta_cobranca", 30, 37),
                                     A("uso_empresa", 38, 62),
                                     N("nosso_numero", 63, 70),
                                     A("codigo_carteira", 108, 108),
                                     N("ocorrencia", 109, 110),
                                     N("data_ocorrencia", 111, 116),
                                     A("numero_documento", 117, 126),
                                     A("nosso_numero2", 127, 134),
                                     A("motivo", 137, 145),
                                     N("vencimento", 147, 152),
                                     N("valor_titulo", 153, 165),
                                     N("banco_cobrador", 166, 168),
                                     N("agencia_cobradora", 169, 173),
                                     A("especie", 174, 175),
                                     N("tarifa", 176, 188),
                                     N("outras_despesas", 189, 201),
                                     N("juros_atraso", 202, 214),
                                     N("iof", 215, 227),
                                     N("abatimento", 228, 240),
                                     N("desconto", 241, 253),
                                     N("valor_recebido", 254, 266),
                                     N("juros", 267, 279),
                                     N("outros_creditos", 280, 292),
                                     A("aceite", 294, 294),
                                     N("data_credito", 296, 301),
                                     A("sacado_nome", 302, 337),
                                     N("sequencial", 395, 400)});
            // its trailer gives the wallet's totals, not the file's: not checked
            l.registros << Trailer400();
            return l;
        }();
        // The pointer refers to a function static: it stays valid for the life of the program and
        // is not the caller's to free.
        return remessa ? &rem : &ret;
    }

    const TLeiaute* Leiaute(int leiaute, bool remessa) const override {
        // CNAB 400 has a layout for each direction, while the single CNAB 240 layout below serves
        // both. Unknown codes yield null.
        if (leiaute == lcCnab400) return Leiaute400(remessa);
        if (leiaute != lcCnab240) return nullptr;
        // Spelled out field by field, where Banco do Brasil takes the ready-made Leiaute240.
        // Remittance segments P, Q and R and return segments T and U share this one list; as they
        // all have type "3", only the segment letter at position 14 tells them apart.
        static const TLeiaute lt = [] {
            const int W = 240;
            TLeiaute l;
            l.nome = QStringLiteral("CNAB 240 Santander cobrança");
            l.largura = W;
            // The transmission code has 15 places here (33-47) and again in the batch header
            // (54-68), the exact length that CodigoTransmissao builds.
            l.registros << Registro(
                "Header de arquivo", W,
                {N("banco", 1, 3), N("lote", 4, 7), A("#tipo", 8, 8, "0"), N("tipo_inscricao", 17, 17), N("inscricao", 18, 32),
                 A("codigo_transmissao", 33, 47), A("codigo_beneficiario", 53, 61), A("nome_empresa", 73, 102), A("nome_banco", 103, 132),
                 N("codigo_remessa", 143, 143), N("data_geracao", 144, 151), N("nsa", 158, 163), N("versao", 164, 166)});
            l.registros << Registro(
                "Header de lote", W,
                {N("banco", 1, 3), N("lote", 4, 7), A("#tipo", 8, 8, "1"), A("operacao", 9, 9), N("servico", 10, 11, "01"),
                 N("versao_lote", 14, 16), N("tipo_inscricao", 18, 18), N("inscricao", 19, 33), A("codigo_transmissao", 54, 68),
                 A("nome_empresa", 74, 103), A("mensagem1", 104, 143), A("mensagem2", 144, 183), N("numero_remessa", 184, 191),
                 N("data_gravacao", 192, 199)});
            // The our-number field 45-57 is 13 wide, for 12 digits and the check digit. The second
            // account pair, 33-42, is filled from the same account as the first.
            l.registros << Registro("Segmento P", W,
                                    {N("banco", 1, 3),
                                     N("lote", 4, 7),
                                     A("#tipo", 8, 8, "3"),
                                     N("sequencial", 9, 13),
                                     A("#segmento", 14, 14, "P"),
                                     N("movimento", 16, 17),
                                     N("agencia", 18, 21),
                                     A("dv_agencia", 22, 22),
                                     N("conta", 23, 31),
                                     A("dv_conta", 32, 32),
                                     N("conta_cobranca", 33, 41),
                                     A("dv_conta_cobranca", 42, 42),
                                     N("nosso_numero", 45, 57),
                                     N("carteira", 58, 58),
                                     N("cadastramento", 59, 59, "1"),
                                     N("tipo_documento", 60, 60),
                                     A("numero_documento", 63, 77),
                                     N("vencimento", 78, 85),
                                     N("valor_titulo", 86, 100),
                                     N("agencia_cobradora", 101, 104),
                                     N("dv_agencia_cobradora", 105, 105),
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
                                     N("dias_baixa", 226, 227),
                                     N("moeda", 228, 229)});
            // The postal code is split into five digits and a three-digit suffix, unlike CNAB 400,
            // where it is one field of eight.
            l.registros << Registro("Segmento Q", W,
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
            // Carries the second discount and the penalty, for which segment P has no fields.
            l.registros << Registro(
                "Segmento R", W,
                {N("banco", 1, 3), N("lote", 4, 7), A("#tipo", 8, 8, "3"), N("sequencial", 9, 13), A("#segmento", 14, 14, "R"),
                 N("movimento", 16, 17), N("codigo_desconto2", 18, 18), N("data_desconto2", 19, 26), N("desconto2", 27, 41),
                 N("codigo_multa", 66, 66), N("data_multa", 67, 74), N("multa", 75, 89)});
            // The our-number has the same 13 places as in segment P but starts at 41 instead of
            // 45. It is read as text, so LerRetorno filters its digits before it separates the
            // check digit.
            l.registros << Registro("Segmento T", W,
                                    {N("banco", 1, 3),
                                     N("lote", 4, 7),
                                     A("#tipo", 8, 8, "3"),
                                     N("sequencial", 9, 13),
                                     A("#segmento", 14, 14, "T"),
                                     N("ocorrencia", 16, 17),
                                     N("agencia", 18, 21),
                                     A("dv_agencia", 22, 22),
                                     N("conta", 23, 31),
                                     A("dv_conta", 32, 32),
                                     A("nosso_numero", 41, 53),
                                     N("carteira", 54, 54),
                                     A("numero_documento", 55, 69),
                                     N("vencimento", 70, 77),
                                     N("valor_titulo", 78, 92),
                                     N("banco_cobrador", 93, 95),
                                     N("agencia_cobradora", 96, 99),
                                     A("dv_agencia_cobradora", 100, 100),
                                     A("uso_empresa", 101, 125),
                                     N("moeda", 126, 127),
                                     N("sacado_tipo_inscricao", 128, 128),
                                     N("sacado_inscricao", 129, 143),
                                     A("sacado_nome", 144, 183),
                                     A("conta_cobranca", 184, 193),
                                     N("tarifa", 194, 208),
                                     A("motivo", 209, 218)});
            // This segment has amounts and dates but no field that identifies the slip, so it
            // makes sense only together with the T segment, which holds the our-number.
            l.registros << Registro(
                "Segmento U", W,
                {N("banco", 1, 3), N("lote", 4, 7), A("#tipo", 8, 8, "3"), N("sequencial", 9, 13), A("#segmento", 14, 14, "U"),
                 N("ocorrencia", 16, 17), N("juros", 18, 32), N("desconto", 33, 47), N("abatimento", 48, 62), N("iof", 63, 77),
                 N("valor_pago", 78, 92), N("valor_liquido", 93, 107), N("outras_despesas", 108, 122), N("outros_creditos", 123, 137),
                 N("data_ocorrencia", 138, 145), A("data_credito", 146, 153)});  // a date or blank, as in Cnab240.cpp
            // The batch trailer counts records only; the file trailer that follows counts batches
            // and records.
            l.registros << Registro("Trailer de lote", W,
                                    {N("banco", 1, 3), N("lote", 4, 7), A("#tipo", 8, 8, "5"), N("qtd_registros", 18, 23)});
            l.registros << Registro(
                "Trailer de arquivo", W,
                {N("banco", 1, 3), N("lote", 4, 7), A("#tipo", 8, 8, "9"), N("qtd_lotes", 18, 23), N("qtd_registros", 24, 29)});
            return l;
        }();
        return &lt;
    }

    // Transmission code: the one the bank gave when it has 15 digits,
    // otherwise agency (4), its digit, account (9) and its digit.
    static QString CodigoTransmissao(const TBoleto& b) {
        // Agency 1234-5 and account 678901-2 give 1234, 5, 000678901, 2, joined as
        // 123450006789012. That is 4 + 1 + 9 + 1 = 15 digits, the same length as a code given by
        // the bank.
        const QString conv = SomenteDigitos(b.Convenio);
        // Only the length decides. An agreement with any other number of digits is ignored without
        // an error and the code is built from the account.
        if (conv.size() == 15) return conv;
        const auto& c = b.Cedente.ContaBancaria;
        // An account longer than nine digits keeps its last nine. A check digit that is missing or
        // not a numeral becomes 0, so its place is never lost and the parts after it do not shift.
        return SomenteDigitos(c.Agencia).rightJustified(4, QLatin1Char('0')) +
               SomenteDigitos(c.DigitoAgencia).left(1).rightJustified(1, QLatin1Char('0')) +
               SomenteDigitos(c.Conta).rightJustified(9, QLatin1Char('0')).right(9) +
               SomenteDigitos(c.DigitoConta).left(1).rightJustified(1, QLatin1Char('0'));
    }

    // CNAB 400: our-number of 7 digits and its digit; wallet 5 (rapid with
    // registration), 4 (without registration), 3 (pledge).
    QStringList GerarRemessa400(const QList<TBoleto*>& boletos, const TContextoRemessa& ctx) const {
        TEscrita400 e;
        e.header = [](TLinha& h, const TBoleto& p) {
            h.texto(u"codigo_transmissao", CodigoTransmissao(p)).numero(u"banco", 33).texto(u"nome_empresa", p.Cedente.Nome);
        };
        e.detalhe = [](TLinha& d, const TBoleto& b) {
            const auto& c = b.Cedente.ContaBancaria;
            // Without the hyphen this is the 12-digit number followed by its check digit, so
            // left(12) below leaves the check digit out of the size test.
            const QString nn = SomenteDigitos(b.DadosGerados.NumeroBancario);
            // 000001234567 has seven significant digits and passes; 000012345678 has eight and is
            // refused. Without this test right(8) would silently drop the leading digit and the
            // file would name another slip.
            if (SemZerosEsquerda(nn.left(12)).size() > 7)
                throw EBoleto(
                    QStringLiteral("Nosso número %1 não cabe nos 7 dígitos da remessa CNAB 400 do Santander: use a remessa CNAB 240.")
                        .arg(b.DadosGerados.NumeroBancario));
            // Account and check digit are joined before cutting. Account 130012345 with digit 6
            // gives 1300123456: right(8) sends 00123456 and complemento becomes I56, so the last
            // two digits appear in both places.
            const QString conta = SomenteDigitos(c.Conta) + SomenteDigitos(c.DigitoConta);
            d.numero(u"tipo_inscricao", TipoInscricao400(b.Cedente))
                .digitos(u"inscricao", b.Cedente.InscricaoFederal)
                .digitos(u"agencia", c.Agencia)
                .digitos(u"conta", conta.right(8))
                .digitos(u"conta_cobranca", conta.right(8))
                .texto(u"uso_empresa", b.SeuNumero.isEmpty() ? QString::number(b.CodigoBoleto) : b.SeuNumero)
                .digitos(u"nosso_numero", nn.right(8))
                // the bank's wallet code: 1 electronic with registration,
                // 3 pledge, 4 without registration, 5 rapid with registration
                .numero(u"carteira", b.Carteira == 102   ? 4
                                     : b.Carteira == 104 ? 1
                                     : b.Carteira == 201 ? 3
                                                         : 5)
                .numero(u"ocorrencia", 1)
                .texto(u"complemento", QStringLiteral("I") + conta.right(2));
            // The penalty is sent as a percentage, so it needs a positive face value as well as a
            // positive penalty; otherwise the three fields are not set here. Without a valid
            // interest date the penalty starts the day after the due date: due on 10 March, it
            // starts on 11 March.
            if (b.TipoMulta != tmSemMulta && b.ValorMulta > kiv::Money() && b.ValorDocumento > kiv::Money())
                d.numero(u"codigo_multa", 4)
                    .numero(u"percentual_multa", PercentualMulta(b))
                    .data(u"data_multa", b.DataMoraJuros.isValid() ? b.DataMoraJuros : b.DataVencimento.addDays(1));
            // The slip needs both a protest kind and a positive number of days. Otherwise nothing
            // is set here, whereas Banco do Brasil writes an explicit instruction 7.
            if (b.TipoProtesto != tpNaoProtestar && b.DiasProtestar > 0)
                d.numero(u"instrucao1", 6).numero(u"dias_protesto", b.DiasProtestar);
        };
        // The list is captured by reference, which holds because the trailer is written before
        // this method returns.
        e.trailer = [&boletos](TLinha& t, const TBoleto&) {
            kiv::Money total;
            // The total covers the face values of the whole list: slips of 100.00 and 250.50 give
            // 350.50.
            for (const TBoleto* b : boletos) total += b->ValorDocumento;
            // One detail line per slip plus header and trailer: three slips make five lines. If a
            // slip ever produced a second line, this count would have to change.
            t.numero(u"qtd_linhas", boletos.size() + 2).valor(u"valor_total", total);
        };
        // The namespace is required: inside the class the plain name finds this member function,
        // which hides the shared one. The call also needs the remittance layout, hence true.
        return kiv::banco::GerarRemessa400(*this, *Leiaute400(true), boletos, ctx, e);
    }

    // CNAB 400 goes to its own method; the rest sets up the three CNAB 240 hooks with Santander's
    // fields and hands them to the shared writer.
    QStringList GerarRemessa(int leiaute, const QList<TBoleto*>& boletos, const TContextoRemessa& ctx) const override {
        if (leiaute == lcCnab400) return GerarRemessa400(boletos, ctx);
        TVariacao240 v;
        v.headerArquivo = [](TLinha& l, const TBoleto& b, const TContextoRemessa&) {
            // File header and batch header both call CodigoTransmissao, so for the same slip they
            // carry the same code.
            l.digitos(u"codigo_transmissao", CodigoTransmissao(b));
            l.numero(u"versao", 40);
        };
        v.headerLote = [](TLinha& l, const TBoleto& b, const TContextoRemessa&) {
            l.texto(u"operacao", u"R");
            l.numero(u"versao_lote", 30);
            l.digitos(u"codigo_transmissao", CodigoTransmissao(b));
        };
        v.segmentoP = [](TLinha& l, const TBoleto& b) {
            const auto& c = b.Cedente.ContaBancaria;
            l.digitos(u"agencia", c.Agencia).texto(u"dv_agencia", c.DigitoAgencia);
            l.digitos(u"conta", c.Conta).texto(u"dv_conta", c.DigitoConta);
            // The collection account repeats the current account, as CNAB 400 does with its two
            // account fields.
            l.digitos(u"conta_cobranca", c.Conta).texto(u"dv_conta_cobranca", c.DigitoConta);
            // Filtering removes the hyphen and leaves 13 digits, which fill positions 45 to 57.
            // For number 123 that is 0000000001236.
            l.digitos(u"nosso_numero", SomenteDigitos(b.DadosGerados.NumeroBancario));
            // 5 = rapid with registration, 1 = simple (without registration
            // or electronic with registration), 3 = pledge
            l.numero(u"carteira", b.Carteira == 101 ? 5 : b.Carteira == 201 ? 3 : 1);
            l.numero(u"tipo_documento", 1);
        };
        return GerarRemessa240(*this, *Leiaute(lcCnab240, true), boletos, ctx, v);
    }

    // The shared readers walk the lines; the callbacks only split the our-number into number and
    // check digit and note the collecting bank. Both expect NumeroBancario to hold the number from
    // the file when they run.
    void LerRetorno(int leiaute, const QStringList& linhas, TBoletoList& saida) const override {
        if (leiaute == lcCnab400) {
            LerRetorno400(*this, *Leiaute400(false), linhas, saida,
                          [](TBoleto& b, const TLeitorLinha& d) {
                              // 7 digits and the check digit
                              const QString nn = SomenteDigitos(b.DadosGerados.NumeroBancario);
                              // The last digit is the check digit whatever the length, so 00001236
                              // gives digit 6 and number 123. The cut is made from the right
                              // because the 400 field holds seven digits, not twelve.
                              b.DadosGerados.DigitoNossoNumero = nn.right(1);
                              b.NossoNumero = SemZerosEsquerda(nn.left(nn.size() - 1));
                              b.BancoRecebedor = d.texto(u"banco_cobrador");
                          },
                          Ocorrencias400(),
                          {QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("15"), QStringLiteral("17")});
            return;
        }
        LerRetorno240(*this, *Leiaute(lcCnab240, false), linhas, saida,
                      [](TBoleto& b, const TLeitorLinha& t) {
                          // 12 digits and the check digit
                          const QString nn = SomenteDigitos(b.DadosGerados.NumeroBancario);
                          // Only a full 13-digit number is known to end in its check digit:
                          // 0000000001236 gives 6 and 123. At any other length the digits are kept
                          // together as the number and DigitoNossoNumero is not touched.
                          if (nn.size() == 13) {
                              b.DadosGerados.DigitoNossoNumero = nn.right(1);
                              b.NossoNumero = SemZerosEsquerda(nn.left(12));
                          } else {
                              b.NossoNumero = SemZerosEsquerda(nn);
                          }
                          // In this format the collecting bank is in segment T, so the callback
                          // must receive that segment's line and not the one with the amounts.
                          b.BancoRecebedor = t.texto(u"banco_cobrador");
                      },
                      Ocorrencias240(), {QStringLiteral("06"), QStringLiteral("17")});
    }
};

}  // namespace

// The only way to this class from other files. The object is created on the first call, and as it
// holds no data, callers can share it.
const TBanco& Banco033() {
    static const TBanco033 b;
    return b;
}

}  // namespace kiv::banco
