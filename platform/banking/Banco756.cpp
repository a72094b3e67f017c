// Sicoob (756): our-number of 7 digits with the cooperative's weighted
// digit; collection files CNAB 240 and CNAB 400.
#include "Banco.h"
#include "Cnab240.h"
#include "Cnab400.h"
#include "Modulos.h"
#include "Texto.h"

namespace kiv::banco {
namespace {

// One bank's rules behind the TBanco interface, with no data members, so nothing of one slip
// carries over to the next. GerarCampoLivre fills DadosGerados, and both remittance writers read
// the our-number back from DadosGerados.NumeroBancario, so it has to be filled before they use it.
// Cliente and Modalidade serve the slip and the files alike, which keeps the two in agreement.
// LerRetorno goes the other way and splits the returned our-number into NossoNumero and its digit.
class TBanco756 final : public TBanco {
public:
    QString Codigo() const override { return QStringLiteral("756"); }
    // Modulo 11 of the bank code, weighted from the right: 7x4 + 5x3 + 6x2 = 55, remainder 0,
    // digit 0.
    QString Digito() const override { return QStringLiteral("0"); }
    QString Nome() const override { return QStringLiteral("Banco Cooperativo Sicoob S.A."); }

    QList<TOpcao> Carteiras() const override {
        // The wallet numbers have a single digit because the free field gives the wallet one
        // position.
        return {{QStringLiteral("1 - Simples com Registro"), 1, tcSimples, {}},
                {QStringLiteral("3 - Garantia Caucionada"), 3, tcCaucionada, {}}};
    }

    // Client code and its digit, digits only: "1.5" is refused, never read as 15.
    static QString Cliente(const QString& codigo, const QString& digito) {
        const QString c = codigo.trimmed(), d = digito.trimmed();
        // Either part may be empty, so "123456" without a digit gives the same result as "12345"
        // with "6". Two empty parts give an empty string and no error here.
        if ((!c.isEmpty() && !SoDigitos(c)) || (!d.isEmpty() && !SoDigitos(d)))
            throw EBoleto(QStringLiteral("Código do cliente Sicoob deve conter somente dígitos: \"%1\" dígito \"%2\".").arg(c, d));
        // Joined with no separator; GerarRemessa400 later cuts the last character off again as the
        // digit.
        return c + d;
    }

    // The modality of the agreement (01 simple with registration, 02 simple
    // without, 03 pledged, 05 payment book...) goes into the free field and
    // the remittance as given. It is required: a slip under another modality
    // than the agreement's is not taken by the bank.
    static QString Modalidade(const TBoleto& b) {
        const QString m = b.VariacaoCarteira.trimmed();
        if (m.isEmpty())
            throw EBoleto(QStringLiteral("Modalidade de cobrança do Sicoob não informada (variação da carteira: 01, 02, 03, 05...)."));
        // The digits test has to come before toInt, which accepts a sign and would let "+1"
        // through as 1. The zero test refuses "0" and "00".
        if (!SoDigitos(m) || m.size() > 2 || m.toInt() == 0)
            throw EBoleto(QStringLiteral("Modalidade de cobrança do Sicoob inválida: \"%1\" (dois dígitos, como 01).").arg(m));
        // "1" becomes "01": the free field and the our-number block of segment P are built by
        // joining, so a shorter text would shift all that follows it.
        return m.rightJustified(2, QLatin1Char('0'));
    }

    // The client code (with its digit) has up to seven digits.
    void ValidarCodigoCedente(const QString& codigo, int carteira) const override {
        const QString c = DigitosDoCodigo(codigo);
        // Leading zeros do not count: "0001234567" passes with seven significant digits,
        // "12345678" is refused. The limit is the same for both wallets; the wallet only goes into
        // the message.
        if (c.isEmpty() || SemZerosEsquerda(c).size() > 7)
            throw EBoleto(QStringLiteral("Código do cliente \"%1\" inválido para a carteira %2 do Sicoob: informe até 7 dígitos.")
                              .arg(codigo.trimmed())
                              .arg(carteira));
    }

    // A layout added here also needs a branch in Leiaute, GerarRemessa and LerRetorno; the last
    // two treat any value but lcCnab400 as CNAB 240.
    QList<int> LeiautesCobranca() const override { return {lcCnab240, lcCnab400}; }

    // Cooperative (4), client (10) and our-number (7) weighted 3, 1, 9, 7
    // from the left; remainder 0 or 1 gives 0, otherwise 11 - remainder.
    static int DigitoNossoNumero(const QString& s) {
        static const int pesos[4] = {3, 1, 9, 7};
        int soma = 0;
        // The text must hold digits only, as each character is turned into a number without a
        // check. For cooperative 3007, client 0000012345 and our-number 0000042 the products are 9
        // + 49 + 1 + 18 + 21 + 12 + 5 + 28 + 6 = 149; 149 mod 11 is 6, so the digit is 5.
        for (int i = 0; i < s.size(); ++i) soma += (s[i].unicode() - '0') * pesos[i % 4];
        const int r = soma % 11;
        // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit.
        return r <= 1 ? 0 : 11 - r;
    }

    // The parts are brought to their widths before they are joined, because the check digit and
    // the free field both depend on the position of each digit.
    void GerarCampoLivre(TBoleto& b) const override {
        const QString coop = Numero(b.Cedente.ContaBancaria.Agencia, 4, QStringLiteral("Cooperativa"));
        const QString cli = Numero(Cliente(b.Cedente.CodigoCedente, b.Cedente.DigitoCodigoCedente), 7, QStringLiteral("Código do cliente"));
        const QString nn = Numero(b.NossoNumero, 7, QStringLiteral("Nosso número"));
        // The client takes ten places in this sum but seven in the free field. The added zeros
        // contribute nothing themselves, yet they move the digits after them to other weights, so
        // leaving them out changes the result.
        const int dv = DigitoNossoNumero(coop + cli.rightJustified(10, QLatin1Char('0')) + nn);
        TDadosGerados& g = b.DadosGerados;
        g.DigitoNossoNumero = QString::number(dv);
        const QString modalidade = Modalidade(b);
        // The widths 1 + 4 + 2 + 7 + 7 + 1 + 3 make the 25 digits of bar code positions 20-44.
        // Wallet 1, cooperative 3007, modality 01, client 0012345 and our-number 0000042 with
        // digit 5 give 1300701001234500000425001. A wallet of two digits would make it too long.
        g.CampoLivre = QString::number(b.Carteira) + coop + modalidade + cli + nn + g.DigitoNossoNumero + QStringLiteral("001");
        // Printed as "0000042-5". The remittances strip the dash and rely on the check digit being
        // the last one.
        g.NumeroBancario = nn + QLatin1Char('-') + g.DigitoNossoNumero;
        g.AgenciaCodigoCedente = coop + QStringLiteral(" / ") + cli;
    }

    // Sicoob, "Leiaute CNAB 400 – cobrança" (built on Banco do Brasil's
    // CBR641/CBR643): our-number with digit at 63-74, the cooperative and
    // the client code in place of agency and account.
    static const TLeiaute* Leiaute400(bool remessa) {
        // Each layout is built once, at the first call, and lives until the program ends, so the
        // returned pointer stays valid and must not be deleted.
        static const TLeiaute rem = [] {
            TLeiaute l;
            l.nome = QStringLiteral("CNAB 400 Sicoob cobrança (remessa)");
            l.largura = 400;
            // The client's own digit has a position of its own at 40, apart from the code at
            // 32-39; the detail record repeats this split at 23-31.
            l.registros << Header400Remessa("BANCOOBCED     ", {N("cooperativa", 27, 30), A("dv_cooperativa", 31, 31), N("cliente", 32, 39),
                                                                A("dv_cliente", 40, 40), N("nsa", 101, 107)});
            // Positions count from 1 and include both ends: nosso_numero at 63-74 is twelve wide,
            // eleven for the number and one for its digit. GerarRemessa400 fills the fields by
            // these names, so a name changed here must change there too.
            l.registros << Registro("Detalhe", 400,
                                    {A("#tipo", 1, 1, "1"),
                                     N("tipo_inscricao", 2, 3),
                                     N("inscricao", 4, 17),
                                     N("cooperativa", 18, 21),
                                     A("dv_cooperativa", 22, 22),
                                     N("cliente", 23, 30),
                                     A("dv_cliente", 31, 31),
                                     N("convenio", 32, 37),
                                     A("uso_empresa", 38, 62),
                                     N("nosso_numero", 63, 74),
                                     N("parcela", 75, 76),
                                     N("grupo_valor", 77, 78),
                                     N("variacao", 86, 88),
                                     N("caucao", 89, 89),
                                     N("contrato_garantia", 90, 95),
                                     N("bordero", 96, 101),
                                     N("emissao", 106, 106),
                                     N("modalidade", 107, 108),
                                     N("comando", 109, 110),
                                     A("numero_documento", 111, 120),
                                     N("vencimento", 121, 126),
                                     N("valor_titulo", 127, 139),
                                     N("banco", 140, 142, "756"),
                                     N("cooperativa_cobradora", 143, 146),
                                     A("dv_cooperativa_cobradora", 147, 147),
                                     N("especie", 148, 149),
                                     N("aceite_numerico", 150, 150),
                                     N("data_emissao", 151, 156),
                                     N("instrucao1", 157, 158),
                                     N("instrucao2", 159, 160),
                                     N("taxa_mora", 161, 166),
                                     N("taxa_multa", 167, 172),
                                     N("distribuicao", 173, 173),
                                     N("data_desconto", 174, 179),
                                     N("desconto", 180, 192),
                                     N("moeda", 193, 193, "9"),
                                     N("zeros", 194, 205),
                                     N("abatimento", 206, 218),
                                     N("sacado_tipo_inscricao", 219, 220),
                                     N("sacado_inscricao", 221, 234),
                                     A("sacado_nome", 235, 274),
                                     A("endereco", 275, 311),
                                     A("bairro", 312, 326),
                                     N("cep", 327, 334),
                                     A("cidade", 335, 349),
                                     A("uf", 350, 351),
                                     A("observacoes", 352, 391),
                                     N("dias_protesto", 392, 393),
                                     N("sequencial", 395, 400)});
            l.registros << Trailer400();
            return l;
        }();
        static const TLeiaute ret = [] {
            TLeiaute l;
            l.nome = QStringLiteral("CNAB 400 Sicoob cobrança (retorno)");
            l.largura = 400;
            l.registros << Header400Retorno(
                {N("cooperativa", 27, 30), A("dv_cooperativa", 31, 31), N("cliente", 32, 39), A("dv_cliente", 40, 40), N("nsa", 101, 107)});
            // Up to position 76 the fields match the remittance detail. The rest come from
            // CamposRetornoCbr643, among them carteira and banco_recebedor, which LerRetorno reads
            // by name.
            l.registros << Registro(
                "Detalhe", 400,
                QList<TCampo>{A("#tipo", 1, 1, "1"), N("tipo_inscricao", 2, 3), N("inscricao", 4, 17), N("cooperativa", 18, 21),
                              A("dv_cooperativa", 22, 22), N("cliente", 23, 30), A("dv_cliente", 31, 31), N("convenio", 32, 37),
                              A("uso_empresa", 38, 62), N("nosso_numero", 63, 74), N("parcela", 75, 76)} +
                    CamposRetornoCbr643());
            l.registros << Trailer400();
            return l;
        }();
        return remessa ? &rem : &ret;
    }

    const TLeiaute* Leiaute(int leiaute, bool remessa) const override {
        if (leiaute == lcCnab400) return Leiaute400(remessa);
        // A layout this bank does not have is answered with a null pointer, not an exception, so a
        // caller passing a variable code has to test the result.
        if (leiaute != lcCnab240) return nullptr;
        // One CNAB 240 layout serves both directions, since it holds the segments of remittance
        // and return together; the remessa flag matters only for CNAB 400.
        static const TLeiaute lt = Leiaute240(QStringLiteral("CNAB 240 Sicoob cobrança"), BlocosFebraban("081", "040"));
        return &lt;
    }

    QStringList GerarRemessa400(const QList<TBoleto*>& boletos, const TContextoRemessa& ctx) const {
        TEscrita400 e;
        auto cliente = [](const TBoleto& b) { return Cliente(b.Cedente.CodigoCedente, b.Cedente.DigitoCodigoCedente); };
        // ctx is captured by reference, which holds because the callbacks are used only during
        // this call. Storing them for later would leave the reference dangling.
        e.header = [&ctx, cliente](TLinha& h, const TBoleto& p) {
            // The code is not padded at this point: "123456" is cut into 12345 and 6.
            const QString cli = cliente(p);
            h.digitos(u"cooperativa", p.Cedente.ContaBancaria.Agencia)
                .texto(u"dv_cooperativa", p.Cedente.ContaBancaria.DigitoAgencia)
                .digitos(u"cliente", cli.left(cli.size() - 1))
                .texto(u"dv_cliente", cli.right(1))
                .numero(u"banco", 756)
                .texto(u"nome_empresa", p.Cedente.Nome)
                .numero(u"nsa", ctx.sequencial);
        };
        e.detalhe = [cliente](TLinha& d, const TBoleto& b) {
            // The detail repeats the header's client split for each slip. The our-number
            // "0000042-5" loses its dash and goes out as 00000425, and when SeuNumero is empty the
            // slip's own code identifies it in uso_empresa.
            const QString cli = cliente(b);
            const auto& c = b.Cedente.ContaBancaria;
            // our-number (11) and digit, instalment 01, the agreement's modality
            d.numero(u"tipo_inscricao", TipoInscricao400(b.Cedente))
                .digitos(u"inscricao", b.Cedente.InscricaoFederal)
                .digitos(u"cooperativa", c.Agencia)
                .texto(u"dv_cooperativa", c.DigitoAgencia)
                .digitos(u"cliente", cli.left(cli.size() - 1))
                .texto(u"dv_cliente", cli.right(1))
                .texto(u"uso_empresa", b.SeuNumero.isEmpty() ? QString::number(b.CodigoBoleto) : b.SeuNumero)
                .digitos(u"nosso_numero", SomenteDigitos(b.DadosGerados.NumeroBancario))
                .numero(u"parcela", 1)
                .numero(u"emissao", b.EmissaoBoleto == ebBancoEmite ? 1 : 2)
                .digitos(u"modalidade", Modalidade(b))
                .numero(u"comando", 1)
                .digitos(u"cooperativa_cobradora", c.Agencia)
                .numero(u"aceite_numerico", b.AceiteDocumento == adSim ? 1 : 0)
                .numero(u"distribuicao", b.EmissaoBoleto == ebBancoEmite ? 1 : 2);
            // The fine goes out as a percentage, which has no meaning against a document value of
            // zero. The field is six wide with four decimals, so 2% has to read 020000.
            if (b.TipoMulta != tmSemMulta && b.ValorMulta > kiv::Money() && b.ValorDocumento > kiv::Money())
                d.numero(u"taxa_multa", PercentualMulta(b) * 100);  // four decimals
            // Whatever the protest kind, the same instruction is written and only the days differ;
            // with zero days no instruction goes out. The field has two positions, so 99 days is
            // the most it holds.
            if (b.TipoProtesto != tpNaoProtestar && b.DiasProtestar > 0)
                d.numero(u"instrucao1", 6).numero(u"dias_protesto", b.DiasProtestar);
        };
        // The qualified name is needed: inside the class, the member GerarRemessa400 hides the
        // namespace function of the same name.
        return kiv::banco::GerarRemessa400(*this, *Leiaute400(true), boletos, ctx, e);
    }

    QStringList GerarRemessa(int leiaute, const QList<TBoleto*>& boletos, const TContextoRemessa& ctx) const override {
        if (leiaute == lcCnab400) return GerarRemessa400(boletos, ctx);
        TVariacao240 v;
        // The shared layout leaves operacao without a fixed value, so the bank has to supply it
        // for the batch header.
        v.headerLote = [](TLinha& l, const TBoleto&, const TContextoRemessa&) { l.texto(u"operacao", u"R"); };
        v.segmentoP = [](TLinha& l, const TBoleto& b) {
            // our-number with digit (10), instalment "01", modality, form "4"
            const QString nn = (SomenteDigitos(b.DadosGerados.NumeroBancario)).rightJustified(10, QLatin1Char('0'));
            // 10 + 2 + 2 + 1 = 15 characters of the 20 in the field. Our-number "0000042-5" under
            // modality 01 gives 000000042501014. LerRetorno counts on the first ten being the
            // number and its digit.
            l.texto(u"nosso_numero", nn + QStringLiteral("01") + Modalidade(b) + QStringLiteral("4"));
            l.numero(u"carteira", 1);
            l.numero(u"emissao", b.EmissaoBoleto == ebBancoEmite ? 1 : 2);
            l.texto(u"distribuicao", b.EmissaoBoleto == ebBancoEmite ? u"1" : u"2");
        };
        return GerarRemessa240(*this, *Leiaute(lcCnab240, true), boletos, ctx, v);
    }

    void LerRetorno(int leiaute, const QStringList& linhas, TBoletoList& saida) const override {
        if (leiaute == lcCnab400) {
            LerRetorno400(*this, *Leiaute400(false), linhas, saida,
                          [](TBoleto& b, const TLeitorLinha& d) {
                              // our-number (11) and its digit
                              const QString nn = SomenteDigitos(b.DadosGerados.NumeroBancario);
                              // With 000000000425 in the field the digit is 5 and the number 42.
                              // NossoNumero is kept without the digit, as on a slip before Gerar.
                              b.DadosGerados.DigitoNossoNumero = nn.right(1);
                              b.NossoNumero = SemZerosEsquerda(nn.left(nn.size() - 1));
                              // The same member that Modalidade reads when a slip is sent.
                              b.VariacaoCarteira = d.texto(u"carteira");  // the modality, 107-108
                              b.BancoRecebedor = d.texto(u"banco_recebedor");
                          },
                          Ocorrencias400(),
                          {QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("15")});
            return;
        }
        LerRetorno240(*this, *Leiaute(lcCnab240, false), linhas, saida,
                      [](TBoleto& b, const TLeitorLinha& t) {
                          // the first 10 positions hold the our-number and its digit
                          const QString campo = b.DadosGerados.NumeroBancario.left(10);
                          // Cutting to ten positions first keeps the instalment, modality and form
                          // that follow from being read as part of the number.
                          const QString nn = SomenteDigitos(campo);
                          // Ten digits mean number plus check digit: 0000000425 gives 42 and 5.
                          // With fewer there is no telling which is the check digit, so all of
                          // them are kept as the number and DigitoNossoNumero is left as it was.
                          if (nn.size() == 10) {
                              b.DadosGerados.DigitoNossoNumero = nn.right(1);
                              b.NossoNumero = SemZerosEsquerda(nn.left(9));
                          } else {
                              b.NossoNumero = SemZerosEsquerda(nn);
                          }
                          b.BancoRecebedor = t.texto(u"banco_cobrador");
                      },
                      Ocorrencias240(), {QStringLiteral("06"), QStringLiteral("17")});
    }
};

}  // namespace

const TBanco& Banco756() {
    // Built at the first call and shared by all callers; they receive a reference and do not own
    // the object.
    static const TBanco756 b;
    return b;
}

}  // namespace kiv::banco
