// Itaú Unibanco (341): slips of the wallets with an 8-digit our-number;
// collection files CNAB 400 and CNAB 240.
#include "Banco.h"
#include "Cnab240.h"
#include "Cnab400.h"
#include "Modulos.h"
#include "Texto.h"
#include <algorithm>

namespace kiv::banco {
namespace {

// Describes one bank to the shared slip and collection-file code: the options it offers, how the
// 25-digit free field of a slip is built, and how its files are laid out, written and read.
// GerarCampoLivre fills DadosGerados, from which the CNAB 240 writer later takes the our-number
// digit. Leiaute supplies the column tables; GerarRemessa and LerRetorno pass them to shared
// routines along with lambdas that set or read this bank's own fields by name. The class has no
// data members, so calls share only tables built once in function statics.
class TBanco341 final : public TBanco {
public:
    QString Codigo() const override { return QStringLiteral("341"); }
    QString Digito() const override { return QStringLiteral("7"); }
    QString Nome() const override { return QStringLiteral("Itaú Unibanco S.A."); }

    QList<TOpcao> Carteiras() const override {
        QList<TOpcao> l;
        for (int c : {109, 110, 111, 112, 115, 121, 126, 131, 146, 150, 157, 168, 175, 180})
            l << TOpcao{QString::number(c) + QStringLiteral(" - Cobrança"), c, tcSimples, {}};
        // These eight numbers must stay equal to the set in especial(): a wallet listed here but
        // not there would get the free field with agency and account, and its client code would
        // not be demanded.
        for (int c : {106, 107, 122, 142, 143, 195, 196, 198})
            l << TOpcao{QString::number(c) + QStringLiteral(" - Cobrança especial (seu número e código do cliente)"), c, tcSimples, {}};
        // The two loops append in groups, so without the sort 106 and 107 would come after 180;
        // sorted by Valor they lead the list, before 109.
        std::sort(l.begin(), l.end(), [](const TOpcao& a, const TOpcao& b) { return a.Valor < b.Valor; });
        return l;
    }
    QList<TOpcao> Especies() const override {
        QList<TOpcao> l = TBanco::Especies();
        // Replaces the fifth inherited entry by position, so the base list must have at least five
        // entries with the "others" species in that place; a change of order there would overwrite
        // a different species here.
        l[4] = {QStringLiteral("DV - Diversos"), etOutros, {}, QStringLiteral("DV")};
        return l;
    }
    QList<TOpcao> Protestos() const override {
        return {{QStringLiteral("Não Protestar"), tpNaoProtestar, {}, {}},
                {QStringLiteral("Protestar caso impago NN dias após vencimento"), tpProtestarAposNDias, {}, {}}};
    }
    // The layout argument is ignored: CNAB 400 and CNAB 240 get the same code. A species without a
    // case of its own, etOutros included, falls to "99".
    QString CodigoEspecie(int especie, int) const override {
        switch (especie) {
        case etDuplicataMercantil: return QStringLiteral("01");
        case etNotaPromissoria: return QStringLiteral("02");
        case etRecibo: return QStringLiteral("05");
        case etDuplicataServico: return QStringLiteral("08");
        default: return QStringLiteral("99");
        }
    }

    // Itaú slips carry agency and account, not a beneficiary code; when one is
    // given it must be digits only.
    void ValidarCodigoCedente(const QString& codigo, int carteira) const override {
        // A blank code passes this test, since ordinary wallets build their slips from agency and
        // account; only a code with some text but no usable digits is refused here.
        if (!codigo.trimmed().isEmpty() && DigitosDoCodigo(codigo).isEmpty())
            throw EBoleto(QStringLiteral("Código do beneficiário \"%1\" inválido para a carteira %2 do Itaú: somente dígitos.")
                              .arg(codigo.trimmed())
                              .arg(carteira));
        // the special wallets carry the client code the bank gave (5 digits)
        if (especial(carteira)) {
            // Leading zeros are dropped before the length is measured, so "0012345" counts as five
            // digits and is accepted.
            const QString c = SemZerosEsquerda(DigitosDoCodigo(codigo));
            if (codigo.trimmed().isEmpty())
                throw EBoleto(
                    QStringLiteral(
                        "Código do cliente (carteira %1 do Itaú) não informado: a carteira leva o código de 5 dígitos que o banco dá.")
                        .arg(carteira));
            // Five is the width of the client code slot in the special free field; a longer code
            // would push the 23-digit base out of shape.
            if (c.size() > 5)
                throw EBoleto(
                    QStringLiteral("Código do cliente (carteira %1 do Itaú) \"%2\" excede 5 dígitos.").arg(carteira).arg(codigo.trimmed()));
        }
    }

    // GerarRemessa and LerRetorno test only for lcCnab240 and treat any other value as CNAB 400,
    // so a layout added here needs a branch of its own in both, as well as a table in Leiaute.
    QList<int> LeiautesCobranca() const override { return {lcCnab400, lcCnab240}; }

    // Wallets whose our-number DAC takes the wallet and the our-number only:
    // 126, 131, 146, 150, 168 and the book-entry wallet 112 (slips the bank
    // itself prints for 112 carry that digit).
    static bool soCarteiraNoDac(int c) { return c == 112 || c == 126 || c == 131 || c == 146 || c == 150 || c == 168; }
    // Wallets whose free field carries "seu número" (7) and the client code
    // the bank gave (5) in place of agency and account.
    static bool especial(int c) { return c == 106 || c == 107 || c == 122 || c == 142 || c == 143 || c == 195 || c == 196 || c == 198; }

    // Works from the bank account, wallet and our-number of the slip and writes four results to
    // DadosGerados. It has to run before a CNAB 240 remittance is written, because segment P
    // copies DigitoNossoNumero instead of working it out again.
    void GerarCampoLivre(TBoleto& b) const override {
        const QString ag = Numero(b.Cedente.ContaBancaria.Agencia, 4, QStringLiteral("Agência"));
        const QString cc = Numero(b.Cedente.ContaBancaria.Conta, 5, QStringLiteral("Conta"));
        // Pads to three digits but does not cut, so the wallet must not exceed 999 or the free
        // field would grow past 25 digits.
        const QString cart = QString::number(b.Carteira).rightJustified(3, QLatin1Char('0'));
        const QString nn = Numero(b.NossoNumero, 8, QStringLiteral("Nosso número"));
        // DAC of the our-number: module 10 of agency, account, wallet and
        // our-number (wallets 112, 126, 131, 146, 150, 168: wallet and our-number)
        const QString base = soCarteiraNoDac(b.Carteira) ? cart + nn : ag + cc + cart + nn;
        // With agency 1234, account 56789 and our-number 12345678, wallet 109 takes the digit over
        // "12345678910912345678", while wallet 112 takes it over "11212345678" alone.
        const QString dac = QString::number(Modulo10(base));
        // The account digit is worked out from agency and account; the DigitoConta stored with the
        // account is not consulted, here or in the remittances, so slip and file agree on it.
        const QString dacConta = QString::number(Modulo10(QString(ag + cc)));
        TDadosGerados& g = b.DadosGerados;
        g.DigitoNossoNumero = dac;
        if (especial(b.Carteira)) {
            // wallet, our-number, seu número (7), client code (5), module 10
            // of those 23 digits, "0"
            const QString seu = Numero(b.SeuNumero, 7, QStringLiteral("Seu número (carteira %1 do Itaú)").arg(b.Carteira));
            const QString cliente =
                Numero(b.Cedente.CodigoCedente, 5, QStringLiteral("Código do cliente (carteira %1 do Itaú)").arg(b.Carteira));
            // Widths are 3 + 8 + 7 + 5 = 23; the check digit and the closing "0" bring the field
            // to 25. The our-number digit is not part of this form, though it is still printed in
            // NumeroBancario.
            const QString base23 = cart + nn + seu + cliente;
            g.CampoLivre = base23 + QString::number(Modulo10(base23)) + QLatin1Char('0');
        } else {
            // Widths are 3 + 8 + 1 + 4 + 5 + 1 + 3 = 25, the same total as the special form.
            g.CampoLivre = cart + nn + dac + ag + cc + dacConta + QStringLiteral("000");
        }
        // Printed forms, not file content: wallet 109 with our-number 12345678 reads
        // "109/12345678-" plus its digit, and the line below gives "1234 / 56789-" plus the
        // account digit.
        g.NumeroBancario = cart + QLatin1Char('/') + nn + QLatin1Char('-') + dac;
        g.AgenciaCodigoCedente = ag + QStringLiteral(" / ") + cc + QLatin1Char('-') + dacConta;
    }

    // Itaú, "Cobrança – CNAB 240 – Layout de arquivos" (file version 040,
    // batch 030): agency "0" + 4 digits, account as zeros + 5 digits and its
    // DAC; wallet (3), our-number (8) and its DAC at 38-49.
    static const TLeiaute* Leiaute240Itau() {
        // Built on the first call and kept for the life of the program, so the returned pointer
        // stays valid and callers must not free it.
        static const TLeiaute lt = [] {
            TBlocos240 b = BlocosFebraban("040", "030");
            // The agency has 5 columns for 4 digits and the account 12 for 5, which is where the
            // extra zeros come from. The batch header has the same fields one column further
            // right.
            b.contaHeaderArquivo = {N("agencia", 53, 57), N("conta", 59, 70), N("dac", 72, 72)};
            b.contaHeaderLote = {N("agencia", 54, 58), N("conta", 60, 71), N("dac", 73, 73)};
            // The names agencia, conta and dac are repeated in all three blocks so that one lambda
            // in GerarRemessa240 can fill each of them; renaming a field in one block would break
            // that.
            b.contaP = {N("agencia", 18, 22),       N("conta", 24, 35),        N("dac", 37, 37),
                        N("carteira_itau", 38, 40), N("nosso_numero", 41, 48), N("dac_nosso_numero", 49, 49)};
            // Segment T takes the same columns as segment P, and that is how LerRetorno can ask a
            // returned line for carteira_itau and dac_nosso_numero.
            b.contaT = b.contaP;
            return Leiaute240(QStringLiteral("CNAB 240 Itaú cobrança"), b);
        }();
        return &lt;
    }

    // CNAB 240 has one table for both directions, so remessa matters only for CNAB 400. An unknown
    // layout gives nullptr, which callers have to check before dereferencing; the calls in this
    // class pass known constants.
    const TLeiaute* Leiaute(int leiaute, bool remessa) const override {
        if (leiaute == lcCnab240) return Leiaute240Itau();
        if (leiaute != lcCnab400) return nullptr;
        static const TLeiaute rem = [] {
            TLeiaute l;
            l.nome = QStringLiteral("CNAB 400 Itaú cobrança (remessa)");
            l.largura = 400;
            // The bank name is padded with blanks to 15 characters. The account block is passed in
            // as the part of the common header that varies by bank.
            l.registros << Header400Remessa("BANCO ITAU SA  ",
                                            {N("agencia", 27, 30), N("zeros", 31, 32, "00"), N("conta", 33, 37), N("dac", 38, 38)});
            // Columns are counted from 1 and both ends are included: valor_titulo at 127-139 is 13
            // wide. The lambdas in GerarRemessa find fields by these names, so a rename must be
            // made in both places.
            l.registros << Registro("Detalhe", 400,
                                    {A("#tipo", 1, 1, "1"),
                                     N("tipo_inscricao", 2, 3),
                                     N("inscricao", 4, 17),
                                     N("agencia", 18, 21),
                                     N("zeros", 22, 23, "00"),
                                     N("conta", 24, 28),
                                     N("dac", 29, 29),
                                     N("instrucao_alegacao", 34, 37),
                                     A("uso_empresa", 38, 62),
                                     N("nosso_numero", 63, 70),
                                     N("quantidade_moeda", 71, 83),
                                     N("carteira", 84, 86),
                                     A("codigo_carteira", 108, 108, "I"),
                                     N("ocorrencia", 109, 110),
                                     A("numero_documento", 111, 120),
                                     N("vencimento", 121, 126),
                                     N("valor_titulo", 127, 139),
                                     N("banco", 140, 142, "341"),
                                     N("agencia_cobradora", 143, 147),
                                     N("especie", 148, 149),
                                     A("aceite", 150, 150),
                                     N("data_emissao", 151, 156),
                                     A("instrucao1", 157, 158),
                                     A("instrucao2", 159, 160),
                                     N("juros", 161, 173),
                                     N("data_desconto", 174, 179),
                                     N("desconto", 180, 192),
                                     N("iof", 193, 205),
                                     N("abatimento", 206, 218),
                                     N("sacado_tipo_inscricao", 219, 220),
                                     N("sacado_inscricao", 221, 234),
                                     A("sacado_nome", 235, 264),
                                     A("endereco", 275, 314),
                                     A("bairro", 315, 326),
                                     N("cep", 327, 334),
                                     A("cidade", 335, 349),
                                     A("uf", 350, 351),
                                     A("sacador", 352, 381),
                                     N("data_mora", 386, 391),
                                     N("prazo", 392, 393),
                                     N("sequencial", 395, 400)});
            // GerarRemessa looks this record up by the name "Multa". Its date takes 8 columns,
            // where the dates of the detail record take 6.
            l.registros << Registro(
                "Multa", 400,
                {A("#tipo", 1, 1, "2"), A("codigo_multa", 2, 2), N("data_multa", 3, 10), N("multa", 11, 23), N("sequencial", 395, 400)});
            l.registros << Trailer400();
            return l;
        }();
        // The return file needs its own table because the same data sits elsewhere: the wallet is
        // at 83-85 instead of 84-86, and the due date at 147-152 instead of 121-126.
        static const TLeiaute ret = [] {
            TLeiaute l;
            l.nome = QStringLiteral("CNAB 400 Itaú cobrança (retorno)");
            l.largura = 400;
            l.registros << Header400Retorno();
            l.registros << Registro("Detalhe", 400,
                                    {A("#tipo", 1, 1, "1"),
                                     N("tipo_inscricao", 2, 3),
                                     N("inscricao", 4, 17),
                                     N("agencia", 18, 21),
                                     N("zeros", 22, 23),
                                     N("conta", 24, 28),
                                     N("dac", 29, 29),
                                     A("uso_empresa", 38, 62),
                                     N("nosso_numero", 63, 70),
                                     N("carteira", 83, 85),
                                     N("nosso_numero2", 86, 93),
                                     N("dac_nosso_numero", 94, 94),
                                     A("codigo_carteira", 108, 108),
                                     N("ocorrencia", 109, 110),
                                     N("data_ocorrencia", 111, 116),
                                     A("numero_documento", 117, 126),
                                     A("nosso_numero3", 127, 134),
                                     N("vencimento", 147, 152),
                                     N("valor_titulo", 153, 165),
                                     N("banco_cobrador", 166, 168),
                                     N("agencia_cobradora", 169, 172),
                                     A("dac_agencia_cobradora", 173, 173),
                                     A("especie", 174, 175),
                                     N("tarifa", 176, 188),
                                     N("iof", 215, 227),
                                     N("abatimento", 228, 240),
                                     N("desconto", 241, 253),
                                     N("valor_recebido", 254, 266),
                                     N("juros", 267, 279),
                                     N("outros_creditos", 280, 292),
                                     A("boleto_dda", 293, 293),
                                     N("data_credito", 296, 301),
                                     A("instrucao_cancelada", 302, 305),
                                     A("sacado_nome", 325, 354),
                                     A("motivo", 378, 385),
                                     A("codigo_liquidacao", 393, 394),
                                     N("sequencial", 395, 400)});
            // the trailer counts the file's details and sums their face values
            l.registros << Registro("Trailer", 400,
                                    {A("#tipo", 1, 1, "9"), N("controle_arquivo", 208, 212), N("qtd_detalhes", 213, 220),
                                     N("valor_total", 221, 234), N("sequencial", 395, 400)});
            return l;
        }();
        // Both tables have been built by this point, whichever direction was asked for, and both
        // outlive the caller.
        return remessa ? &rem : &ret;
    }

    QStringList GerarRemessa240(const QList<TBoleto*>& boletos, const TContextoRemessa& ctx) const {
        TVariacao240 v;
        // Shared by the file header, batch header and segment P. It reads the account from the
        // slip it is handed and checks the digit over agency plus account, as GerarCampoLivre
        // does.
        auto conta = [](TLinha& l, const TBoleto& b) {
            const auto& cc = b.Cedente.ContaBancaria;
            const QString ag = Numero(cc.Agencia, 4, QStringLiteral("Agência"));
            const QString conta = Numero(cc.Conta, 5, QStringLiteral("Conta"));
            l.digitos(u"agencia", ag).digitos(u"conta", conta).numero(u"dac", Modulo10(QString(ag + conta)));
        };
        v.headerArquivo = [conta](TLinha& l, const TBoleto& b, const TContextoRemessa&) { conta(l, b); };
        v.headerLote = [conta](TLinha& l, const TBoleto& b, const TContextoRemessa&) {
            l.texto(u"operacao", u"R");
            conta(l, b);
        };
        v.segmentoP = [conta](TLinha& l, const TBoleto& b) {
            conta(l, b);
            // The bank's own wallet number goes into the three columns before the our-number; the
            // standard carteira field set below gets 1 for each title, so only carteira_itau tells
            // the wallets apart.
            l.numero(u"carteira_itau", b.Carteira)
                .digitos(u"nosso_numero", b.NossoNumero)
                .digitos(u"dac_nosso_numero", b.DadosGerados.DigitoNossoNumero);
            l.numero(u"carteira", 1);
            const QString controle = ControleContratoCompetencia(b.CodigoContrato, b.Competencia);
            // Written only when the contract and competence give a key; otherwise this lambda
            // leaves uso_empresa as the shared writer set it.
            if (!controle.isEmpty()) l.texto(u"uso_empresa", controle);
        };
        // The qualification is required: inside the class the plain name finds this member, which
        // hides the namespace function of the same name.
        return kiv::banco::GerarRemessa240(*this, *Leiaute240Itau(), boletos, ctx, v);
    }

    QStringList GerarRemessa(int leiaute, const QList<TBoleto*>& boletos, const TContextoRemessa& ctx) const override {
        if (leiaute == lcCnab240) return GerarRemessa240(boletos, ctx);
        // Must come before first() below, which may not be called on an empty QList.
        if (boletos.isEmpty()) throw EBoleto(QStringLiteral("Nenhum boleto para gerar a remessa."));
        const TLeiaute& lt = *Leiaute(lcCnab400, true);
        // The account of the first slip is written in the header and in each detail, while the
        // registration number comes from each slip itself. The list therefore has to hold titles
        // of a single account.
        const auto& cc = boletos.first()->Cedente.ContaBancaria;
        const QString ag = Numero(cc.Agencia, 4, QStringLiteral("Agência"));
        const QString conta = Numero(cc.Conta, 5, QStringLiteral("Conta"));
        const int dacConta = Modulo10(QString(ag + conta));
        // The lambdas set on this object capture locals by reference, so it must be used before
        // this method returns and not be kept.
        TEscrita400 e;
        e.header = [&](TLinha& h, const TBoleto& p) {
            h.numero(u"banco", 341)
                .digitos(u"agencia", ag)
                .digitos(u"conta", conta)
                .numero(u"dac", dacConta)
                .texto(u"nome_empresa", p.Cedente.Nome);
        };
        e.detalhe = [&](TLinha& d, const TBoleto& b) {
            // The contract and competence key takes the place of "seu número" in uso_empresa,
            // which is 25 columns wide; without a key SeuNumero itself goes there.
            const QString controle = ControleContratoCompetencia(b.CodigoContrato, b.Competencia);
            d.numero(u"tipo_inscricao", TipoInscricao400(b.Cedente))
                .digitos(u"inscricao", b.Cedente.InscricaoFederal)
                .digitos(u"agencia", ag)
                .digitos(u"conta", conta)
                .numero(u"dac", dacConta)
                .texto(u"uso_empresa", controle.isEmpty() ? b.SeuNumero : controle)
                .digitos(u"nosso_numero", b.NossoNumero)
                .numero(u"carteira", b.Carteira)
                .numero(u"ocorrencia", 1);
            // Protest needs both a type and a positive number of days: 5 days give "09" with prazo
            // 5, while a protest type with 0 days falls to "10" and prazo is not set here.
            if (b.TipoProtesto != tpNaoProtestar && b.DiasProtestar > 0)
                d.texto(u"instrucao1", u"09").numero(u"prazo", b.DiasProtestar);
            else
                d.texto(u"instrucao1", u"10");
            d.texto(u"instrucao2", u"00");
            if (b.DataMoraJuros.isValid()) d.data(u"data_mora", b.DataMoraJuros);
        };
        // the fine goes in a record of its own after the title
        e.depois = [&lt](QStringList& linhas, const TBoleto& b) {
            // No extra line is added for a title without a fine type or with an amount of zero or
            // less, so the number of lines per title varies between one and two.
            if (b.TipoMulta == tmSemMulta || b.ValorMulta <= kiv::Money()) return;
            TLinha m(*lt.registro(u"Multa"), 400);
            // The fine starts on the DataMoraJuros date or, failing that, the day after the due
            // date: due on the 10th, it counts from the 11th. The sequence follows the lines
            // already in the list, so with header and first title present this record gets 3.
            m.texto(u"codigo_multa", u"1")
                .data(u"data_multa", b.DataMoraJuros.isValid() ? b.DataMoraJuros : b.DataVencimento.addDays(1))
                .valor(u"multa", b.ValorMulta)
                .numero(u"sequencial", linhas.size() + 1);
            linhas << m.str();
        };
        return GerarRemessa400(*this, lt, boletos, ctx, e);
    }

    void LerRetorno(int leiaute, const QStringList& linhas, TBoletoList& saida) const override {
        if (leiaute == lcCnab240) {
            LerRetorno240(*this, *Leiaute240Itau(), linhas, saida,
                          [](TBoleto& b, const TLeitorLinha& t) {
                              // The shared reader has already put the returned our-number in
                              // NumeroBancario; here "00012345" becomes "12345" in NossoNumero.
                              b.NossoNumero = SemZerosEsquerda(b.DadosGerados.NumeroBancario);
                              b.DadosGerados.DigitoNossoNumero = t.texto(u"dac_nosso_numero");
                              // The wallet must come from carteira_itau, because the remittance
                              // writes 1 in the standard wallet field for each title.
                              b.Carteira = static_cast<int>(t.numero(u"carteira_itau"));
                              b.BancoRecebedor = t.texto(u"banco_cobrador");
                          },
                          Ocorrencias240(), {QStringLiteral("06"), QStringLiteral("17")});
            return;
        }
        // Codes and meanings belong to this bank's CNAB 400 file only; the CNAB 240 branch above
        // uses the shared Ocorrencias240 table.
        static const QHash<QString, QString> oc = {
            {QStringLiteral("02"), QStringLiteral("Entrada confirmada")},
            {QStringLiteral("03"), QStringLiteral("Entrada rejeitada")},
            {QStringLiteral("04"), QStringLiteral("Alteração de dados - nova entrada")},
            {QStringLiteral("05"), QStringLiteral("Alteração de dados - baixa")},
            {QStringLiteral("06"), QStringLiteral("Liquidação normal")},
            {QStringLiteral("07"), QStringLiteral("Liquidação parcial - cobrança inteligente")},
            {QStringLiteral("08"), QStringLiteral("Liquidação em cartório")},
            {QStringLiteral("09"), QStringLiteral("Baixa simples")},
            {QStringLiteral("10"), QStringLiteral("Baixa por ter sido liquidado")},
            {QStringLiteral("11"), QStringLiteral("Em ser")},
            {QStringLiteral("12"), QStringLiteral("Abatimento concedido")},
            {QStringLiteral("14"), QStringLiteral("Vencimento alterado")},
            {QStringLiteral("15"), QStringLiteral("Baixas rejeitadas")},
            {QStringLiteral("16"), QStringLiteral("Instruções rejeitadas")},
            {QStringLiteral("19"), QStringLiteral("Confirma recebimento de instrução de protesto")},
            {QStringLiteral("23"), QStringLiteral("Título enviado a cartório")},
            {QStringLiteral("28"), QStringLiteral("Débito de tarifas/custas")},
            {QStringLiteral("32"), QStringLiteral("Baixa por ter sido protestado")},
        };
        // The lambda relies on the shared reader having filled NumeroBancario, Liquidacao,
        // ValorRecebido and ValorDespesaCobranca first. For a settled title 97.50 received plus a
        // 2.50 fee gives 100.00 paid. The code list at the end holds the occurrences that the
        // table describes as settlements, including "10", a write-off because the title was paid.
        LerRetorno400(*this, *Leiaute(lcCnab400, false), linhas, saida,
                      [](TBoleto& b, const TLeitorLinha& d) {
                          b.NossoNumero = SemZerosEsquerda(b.DadosGerados.NumeroBancario);
                          b.DadosGerados.DigitoNossoNumero = d.texto(u"dac_nosso_numero");
                          // Agency, account and digit are taken from each detail line and
                          // overwrite what the slip held, so a title can be matched to its
                          // account.
                          b.Cedente.ContaBancaria.Agencia = d.texto(u"agencia");
                          b.Cedente.ContaBancaria.Conta = d.texto(u"conta");
                          b.Cedente.ContaBancaria.DigitoConta = d.texto(u"dac");
                          b.BancoRecebedor = d.texto(u"banco_cobrador");
                          // Itaú reports the principal net of its fee (interest
                          // included): the payer paid it plus the fee
                          if (b.Liquidacao) b.ValorPago = b.ValorRecebido + b.ValorDespesaCobranca;
                      },
                      oc, {QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("10")});
    }
};

}  // namespace

// The class sits in an unnamed namespace, so other code reaches it through this function. The
// object is created on the first call and lives until the program ends; callers keep the reference
// and do not own it.
const TBanco& Banco341() {
    static const TBanco341 b;
    return b;
}

}  // namespace kiv::banco
