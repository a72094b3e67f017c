// Banco do Brasil (001): slips of agreements with 4, 6, 7 and 8 digits;
// collection files CNAB 240 and CNAB 400 (CBR641 remittance, CBR643 return).
#include "Banco.h"
#include "Cnab240.h"
#include "Cnab400.h"
#include "Modulos.h"
#include "Texto.h"

namespace kiv::banco {
namespace {

// Our-number check digit of Banco do Brasil: module 11 with weights 9..2
// from the right, the remainder itself is the digit, 10 is written "X".
// (Same result as 11 - sum%11 with weights 2..9.)
QString DigitoBB(const QString& numero) {
    // With the weights named above, agreement 1234 and number 1 give 12340000001: the sum is 2 +
    // 36 + 6 + 6 + 4 = 54, 54 % 11 = 10, so the digit is 1. The remainder runs from 0 to 10, so dv
    // runs from 1 to 11 and the two values above 9 need their own branches.
    const int dv = 11 - SomaModulo11(numero) % 11;
    // Remainder 1 lands here: 12340000002 sums to 56, 56 % 11 = 1 and 11 - 1 = 10. Because of this
    // X the digit is kept as text.
    if (dv == 10) return QStringLiteral("X");
    if (dv == 11) return QStringLiteral("0");
    return QString::number(dv);
}

// The class has no data members: input comes from the TBoleto and results go to its DadosGerados.
// NumeroBancario is the link between the two halves: GerarCampoLivre builds it, the remittance
// callbacks copy it into the file, and after a return file is read AjustarNossoNumero cuts the
// slip's own number out of it.
class TBanco001 final : public TBanco {
public:
    QString Codigo() const override { return QStringLiteral("001"); }
    QString Digito() const override { return QStringLiteral("9"); }
    QString Nome() const override { return QStringLiteral("Banco do Brasil S.A."); }

    // The second value is the wallet number that GerarCampoLivre appends as two digits and segment
    // P maps to the bank's code, so a new wallet has to fit two digits and needs a look at that
    // mapping.
    QList<TOpcao> Carteiras() const override {
        return {
            {QStringLiteral("11 - Cobrança Simples"), 11, tcSimples, {}},
            {QStringLiteral("12 - Cobrança Indexada"), 12, tcSimples, {}},
            {QStringLiteral("15 - Cobrança de Prêmios de Seguro"), 15, tcSimples, {}},
            {QStringLiteral("16 - Cobrança Simples"), 16, tcSimples, {}},
            {QStringLiteral("17 - Cobrança Direta Especial"), 17, tcSimples, {}},
            {QStringLiteral("18 - Cobrança Simples"), 18, tcSimples, {}},
            {QStringLiteral("31 - Cobrança Caucionada"), 31, tcCaucionada, {}},
            {QStringLiteral("51 - Cobrança Descontada"), 51, tcDescontada, {}},
        };
    }

    // The CNAB 400 detail below only tells tpNaoProtestar from the other kinds; the number of days
    // comes from the slip.
    QList<TOpcao> Protestos() const override {
        return {
            {QStringLiteral("Protestar Dias Corridos"), tpDiasCorridos, {}, {}},
            {QStringLiteral("Protestar Dias Úteis"), tpDiasUteis, {}, {}},
            {QStringLiteral("Não Protestar"), tpNaoProtestar, {}, {}},
            {QStringLiteral("Protestar"), tpProtestar, {}, {}},
        };
    }

    // The beneficiary code is not part of Banco do Brasil slips (the
    // agreement is); when given it must be the agreement's digits.
    void ValidarCodigoCedente(const QString& codigo, int carteira) const override {
        // A blank code passes, a code without digits such as "abc" fails, and so does one with ten
        // digits or more.
        const QString c = SomenteDigitos(codigo);
        if (!codigo.trimmed().isEmpty() && (c.isEmpty() || c.size() > 9))
            throw EBoleto(
                QStringLiteral("Código do beneficiário \"%1\" inválido para a carteira %2 do Banco do Brasil: informe até 9 dígitos.")
                    .arg(codigo.trimmed())
                    .arg(carteira));
    }

    // Leiaute has a branch for both codes. GerarRemessa and LerRetorno treat whatever is not
    // lcCnab240 as CNAB 400, so a further layout needs branches there too.
    QList<int> LeiautesCobranca() const override { return {lcCnab400, lcCnab240}; }

    // The free field of the barcode has 25 digits, and the number of digits in the agreement
    // decides how they are shared out. Each case below must add up to 25 with the widths asked of
    // Numero.
    void GerarCampoLivre(TBoleto& b) const override {
        const QString conv = SomenteDigitos(b.Convenio);
        // Leading zeros count towards the length that picks the case, so they are stripped only
        // for this test, which refuses an agreement made up of zeros.
        if (conv.isEmpty() || SemZerosEsquerda(conv) == QLatin1String("0"))
            throw EBoleto(QStringLiteral("Convênio não informado (Banco do Brasil)."));
        // Agency and account are needed for agreements of 7 and 8 digits too: their free field
        // leaves them out, but AgenciaCodigoCedente at the end prints them.
        const QString ag = Numero(b.Cedente.ContaBancaria.Agencia, 4, QStringLiteral("Agência"));
        const QString cc = Numero(b.Cedente.ContaBancaria.Conta, 8, QStringLiteral("Conta"));
        const QString cart = QString::number(b.Carteira).rightJustified(2, QLatin1Char('0'));
        TDadosGerados& g = b.DadosGerados;
        QString nn;
        switch (conv.size()) {
        case 4:
            nn = conv + Numero(b.NossoNumero, 7, QStringLiteral("Nosso número"));
            g.DigitoNossoNumero = DigitoBB(nn);
            // 4 + 7 digits of our-number, 4 of agency, 8 of account and 2 of wallet make 25. The
            // check digit stays out of the free field.
            g.CampoLivre = nn + ag + cc + cart;
            break;
        case 6:
            // More than five significant digits cannot fit beside a 6-digit agreement in the
            // 11-digit form. With wallet 16 or 18, number 123456 therefore takes the 17-digit
            // form, while 12345 stays in the short one.
            if (SemZerosEsquerda(b.NossoNumero.trimmed()).size() > 5 && (b.Carteira == 16 || b.Carteira == 18)) {
                // free our-number of 17 digits, service code 21
                nn = Numero(b.NossoNumero, 17, QStringLiteral("Nosso número"));
                // 6 + 17 + 2 = 25: the service code takes the last two places, so neither the
                // wallet nor the account appears here.
                g.CampoLivre = conv + nn + QStringLiteral("21");
            } else {
                nn = conv + Numero(b.NossoNumero, 5, QStringLiteral("Nosso número"));
                g.DigitoNossoNumero = DigitoBB(nn);
                g.CampoLivre = nn + ag + cc + cart;
            }
            break;
        case 7:
            nn = conv + Numero(b.NossoNumero, 10, QStringLiteral("Nosso número"));
            // Six zeros, the 17 digits of agreement and number, and the wallet make 25. No check
            // digit is computed for this form.
            g.CampoLivre = QStringLiteral("000000") + nn + cart;
            break;
        case 8:
            nn = conv + Numero(b.NossoNumero, 9, QStringLiteral("Nosso número"));
            // The longer agreement takes one digit from the slip's number, 8 + 9 instead of 7 +
            // 10, so the total remains 17.
            g.CampoLivre = QStringLiteral("000000") + nn + cart;
            break;
        default:
            throw EBoleto(QStringLiteral("Convênio \"%1\" do Banco do Brasil deve ter 4, 6, 7 ou 8 dígitos.").arg(b.Convenio.trimmed()));
        }
        // The hyphen matters beyond printing: segment P splits the text at it to separate number
        // and digit. Agreement 1234 with number 2 gives "12340000002-X".
        g.NumeroBancario = g.DigitoNossoNumero.isEmpty() ? nn : nn + QLatin1Char('-') + g.DigitoNossoNumero;
        const auto& c = b.Cedente.ContaBancaria;
        // Gives for example "1234-5 / 00012345-6"; a missing check digit drops its hyphen as well.
        g.AgenciaCodigoCedente = ag + (c.DigitoAgencia.isEmpty() ? QString() : QLatin1Char('-') + c.DigitoAgencia) + QStringLiteral(" / ") +
                                 cc + (c.DigitoConta.isEmpty() ? QString() : QLatin1Char('-') + c.DigitoConta);
    }

    // ---------------------------------------------------------- files

    const TLeiaute* Leiaute(int leiaute, bool remessa) const override {
        // The layouts are function statics, built on first use and kept until the program ends, so
        // the returned pointers stay valid and callers must not free them.
        static const TLeiaute l240 = Leiaute240(QStringLiteral("CNAB 240 Banco do Brasil cobrança"), BlocosFebraban("030", "020"));
        static const TLeiaute r400 = [] {
            TLeiaute l;
            l.nome = QStringLiteral("CNAB 400 Banco do Brasil cobrança CBR641 (remessa)");
            l.largura = 400;
            // The bank name is padded with blanks to 15 characters. Field positions count from 1
            // and include both ends, so 27 to 30 is four characters wide.
            l.registros << Header400Remessa("BANCODOBRASIL  ",
                                            {N("agencia", 27, 30), A("dv_agencia", 31, 31), N("conta", 32, 39), A("dv_conta", 40, 40),
                                             N("zeros", 41, 46, "000000"), N("nsa", 101, 107), N("convenio_lider", 130, 136)});
            // The agreement has seven places (32-38) and the our-number 17 (64-80), which is why
            // GerarRemessa refuses other agreement lengths for this format. The detalhe callback
            // addresses fields by these names, so a renamed field must be renamed there too.
            l.registros << Registro("Detalhe", 400,
                                    {A("#tipo", 1, 1, "7"),
                                     N("tipo_inscricao", 2, 3),
                                     N("inscricao", 4, 17),
                                     N("agencia", 18, 21),
                                     A("dv_agencia", 22, 22),
                                     N("conta", 23, 30),
                                     A("dv_conta", 31, 31),
                                     N("convenio", 32, 38),
                                     A("uso_empresa", 39, 63),
                                     N("nosso_numero", 64, 80),
                                     N("prestacao", 81, 82),
                                     N("grupo_valor", 83, 84),
                                     A("mensagem", 88, 88),
                                     A("prefixo", 89, 91),
                                     N("variacao", 92, 94),
                                     N("caucao", 95, 95),
                                     N("bordero", 96, 101),
                                     A("tipo_cobranca", 102, 106),
                                     N("carteira", 107, 108),
                                     N("comando", 109, 110),
                                     A("numero_documento", 111, 120),
                                     N("vencimento", 121, 126),
                                     N("valor_titulo", 127, 139),
                                     N("banco_cobrador", 140, 142, "001"),
                                     N("agencia_cobradora", 143, 146),
                                     A("dv_agencia_cobradora", 147, 147),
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
                                     A("sacado_nome", 235, 271),
                                     A("endereco", 275, 314),
                                     A("bairro", 315, 326),
                                     N("cep", 327, 334),
                                     A("cidade", 335, 349),
                                     A("uf", 350, 351),
                                     A("observacoes", 352, 391),
                                     N("dias_protesto", 392, 393),
                                     N("sequencial", 395, 400)});
            l.registros << Trailer400();
            return l;
        }();
        // The return needs a layout of its own: from position 81 on, its detail fields differ from
        // those of the remittance.
        static const TLeiaute t400 = [] {
            TLeiaute l;
            l.nome = QStringLiteral("CNAB 400 Banco do Brasil cobrança CBR643 (retorno)");
            l.largura = 400;
            l.registros << Header400Retorno({N("sequencial_retorno", 101, 107), N("convenio", 150, 156)});
            // Only positions 1 to 105 are listed here; CamposRetornoCbr643 supplies the rest. The
            // list type is spelled out because a bare braced list cannot be an operand of +.
            l.registros << Registro(
                "Detalhe", 400,
                QList<TCampo>{A("#tipo", 1, 1, "7"), N("tipo_inscricao", 2, 3), N("inscricao", 4, 17), N("agencia", 18, 21),
                              A("dv_agencia", 22, 22), N("conta", 23, 30), A("dv_conta", 31, 31), N("convenio", 32, 38),
                              A("uso_empresa", 39, 63), N("nosso_numero", 64, 80), N("tipo_cobranca", 81, 81),
                              N("tipo_cobranca_especifica", 82, 82), N("dias_calculo", 83, 86), N("natureza", 87, 88), A("prefixo", 89, 91),
                              N("variacao", 92, 94), N("caucao", 95, 95), N("taxa_desconto", 96, 100), N("taxa_iof", 101, 105)} +
                    CamposRetornoCbr643());
            l.registros << Trailer400();
            return l;
        }();
        // CNAB 240 uses one layout in both directions, so remessa matters only for CNAB 400. An
        // unknown code yields null; the calls in this class dereference the result at once and so
        // pass only the two known codes.
        if (leiaute == lcCnab240) return &l240;
        if (leiaute == lcCnab400) return remessa ? &r400 : &t400;
        return nullptr;
    }

    QString CodigoEspecie(int especie, int leiaute) const override {
        // Only this kind differs in CNAB 400; other kinds and CNAB 240 keep the base class's code.
        if (leiaute == lcCnab400 && especie == etOutros) return QStringLiteral("99");
        return TBanco::CodigoEspecie(especie, leiaute);
    }

    // 17-digit our-numbers of agreements with 7 digits: the last 10 are the slip's.
    static void AjustarNossoNumero(TBoleto& b, const QString& convenio) {
        QString nn = SomenteDigitos(b.DadosGerados.NumeroBancario);
        // The agreement may come zero-padded from a file header, so its zeros go before its length
        // is tested.
        const QString conv = SemZerosEsquerda(SomenteDigitos(convenio));
        // Agreement 1234567 and 12345670000000042 leave 0000000042, hence 42. Agreement 12345678
        // and 12345678000000042 skip eight digits and also give 42; the prefix test keeps that
        // longer cut to numbers that really start with the agreement. Numbers of other lengths are
        // not cut.
        if (nn.size() == 17) nn = nn.mid(conv.size() == 8 && nn.startsWith(conv) ? 8 : 7);
        b.NossoNumero = SemZerosEsquerda(nn);
    }

    QStringList GerarRemessa(int leiaute, const QList<TBoleto*>& boletos, const TContextoRemessa& ctx) const override {
        if (leiaute == lcCnab240) {
            TVariacao240 v;
            // Agreement 1234567, wallet 17 and variation 19 give "001234567001417019" and two
            // blanks, 20 characters. Padding does not shorten, so a longer part would shift what
            // follows it. Holding ctx by reference is fine because the callbacks run before
            // GerarRemessa returns.
            auto convenio = [&ctx](const TBoleto& b) {
                // agreement (9), product "0014", wallet (2), variation (3), 2 blanks
                const QString var = ctx.variacaoCarteira.isEmpty() ? b.VariacaoCarteira : ctx.variacaoCarteira;
                return SomenteDigitos(b.Convenio).rightJustified(9, QLatin1Char('0')) + QStringLiteral("0014") +
                       QString::number(b.Carteira).rightJustified(2, QLatin1Char('0')) +
                       SomenteDigitos(var).rightJustified(3, QLatin1Char('0')) + QStringLiteral("  ");
            };
            v.headerArquivo = [convenio](TLinha& l, const TBoleto& b, const TContextoRemessa&) { l.texto(u"convenio", convenio(b)); };
            v.headerLote = [convenio](TLinha& l, const TBoleto& b, const TContextoRemessa&) {
                l.texto(u"operacao", u"R");
                l.texto(u"convenio", convenio(b));
            };
            v.segmentoP = [](TLinha& l, const TBoleto& b) {
                QString nn = SomenteDigitos(b.DadosGerados.NumeroBancario);
                // Filtering the whole text for digits would lose a check digit X, so the part
                // before the hyphen is filtered alone and the digit is added back: "12340000002-X"
                // becomes "12340000002X".
                if (!b.DadosGerados.DigitoNossoNumero.isEmpty())
                    nn = SomenteDigitos(b.DadosGerados.NumeroBancario.section(QLatin1Char('-'), 0, 0)) + b.DadosGerados.DigitoNossoNumero;
                l.texto(u"nosso_numero", nn);
                // Wallets 17, 31 and 51 have their own codes; the others in Carteiras, and later
                // additions, go out as 1.
                l.numero(u"carteira", b.Carteira == 17 ? 7 : b.Carteira == 31 ? 3 : b.Carteira == 51 ? 4 : 1);
                l.numero(u"emissao", b.EmissaoBoleto == ebBancoEmite ? 1 : 2);
                l.texto(u"distribuicao", b.EmissaoBoleto == ebBancoEmite ? u"1" : u"2");
            };
            return GerarRemessa240(*this, *Leiaute(lcCnab240, true), boletos, ctx, v);
        }
        // This has to precede the first() calls below, which are undefined on an empty list.
        if (boletos.isEmpty()) throw EBoleto(QStringLiteral("Nenhum boleto para gerar a remessa."));
        // Header and details take agency and account from the first slip, so one file serves one
        // account; the agreement and the beneficiary's registration number in a detail come from
        // its own slip.
        const auto& cc = boletos.first()->Cedente.ContaBancaria;
        if (SomenteDigitos(boletos.first()->Convenio).size() != 7)
            throw EBoleto(
                QStringLiteral(
                    "A remessa CNAB 400 do Banco do Brasil (CBR641) pede convênio de 7 dígitos; o convênio \"%1\" pede a remessa CNAB 240.")
                    .arg(boletos.first()->Convenio));
        TEscrita400 e;
        e.header = [&](TLinha& h, const TBoleto& p) {
            h.numero(u"banco", 1)
                .digitos(u"agencia", cc.Agencia)
                .texto(u"dv_agencia", cc.DigitoAgencia)
                .digitos(u"conta", cc.Conta)
                .texto(u"dv_conta", cc.DigitoConta)
                .texto(u"nome_empresa", p.Cedente.Nome)
                .numero(u"nsa", ctx.sequencial)
                .digitos(u"convenio_lider", p.Convenio);
        };
        e.detalhe = [&](TLinha& d, const TBoleto& b) {
            const QString var = ctx.variacaoCarteira.isEmpty() ? b.VariacaoCarteira : ctx.variacaoCarteira;
            d.numero(u"tipo_inscricao", TipoInscricao400(b.Cedente))
                .digitos(u"inscricao", b.Cedente.InscricaoFederal)
                .digitos(u"agencia", cc.Agencia)
                .texto(u"dv_agencia", cc.DigitoAgencia)
                .digitos(u"conta", cc.Conta)
                .texto(u"dv_conta", cc.DigitoConta)
                .digitos(u"convenio", b.Convenio)
                .texto(u"uso_empresa", b.SeuNumero)
                .digitos(u"nosso_numero", b.DadosGerados.NumeroBancario)
                .digitos(u"variacao", var)
                .numero(u"carteira", b.Carteira)
                .numero(u"comando", 1);
            // Both conditions must hold: a protest kind with 5 days writes instruction 6 and 5
            // days, while the same kind with 0 days goes to the other branch.
            if (b.TipoProtesto != tpNaoProtestar && b.DiasProtestar > 0)
                d.numero(u"instrucao1", 6).numero(u"dias_protesto", b.DiasProtestar);  // protest after the days
            else
                d.numero(u"instrucao1", 7);  // do not protest
        };
        return GerarRemessa400(*this, *Leiaute(lcCnab400, true), boletos, ctx, e);
    }

    void LerRetorno(int leiaute, const QStringList& linhas, TBoletoList& saida) const override {
        if (leiaute == lcCnab240) {
            // mid counts from 0, so this reads columns 33 to 41 of the first line, the nine
            // agreement digits that the remittance also puts first in its convenio text. The list
            // must hold at least one line.
            const QString convenio = linhas.first().mid(32, 9);
            LerRetorno240(*this, *Leiaute(lcCnab240, false), linhas, saida,
                          [convenio](TBoleto& b, const TLeitorLinha&) { AjustarNossoNumero(b, convenio); }, Ocorrencias240(),
                          {QStringLiteral("06"), QStringLiteral("17")});
            return;
        }
        // Here the agreement comes from the detail line itself, not from the header, and is stored
        // in the slip before it is used to cut the our-number.
        LerRetorno400(*this, *Leiaute(lcCnab400, false), linhas, saida,
                      [](TBoleto& b, const TLeitorLinha& d) {
                          b.Convenio = d.texto(u"convenio");
                          AjustarNossoNumero(b, b.Convenio);
                          b.VariacaoCarteira = d.texto(u"variacao");
                      },
                      Ocorrencias400(),
                      {QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("15")});
    }
};

}  // namespace

// The class is hidden in the unnamed namespace, so other files reach it through this function. The
// single object is created on the first call and shared.
const TBanco& Banco001() {
    static const TBanco001 b;
    return b;
}

}  // namespace kiv::banco
