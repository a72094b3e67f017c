// Bradesco (237): slips with an 11-digit our-number (module 11 base 7);
// collection files CNAB 400 and CNAB 240.
#include "Banco.h"
#include "Cnab240.h"
#include "Cnab400.h"
#include "Modulos.h"
#include "Texto.h"

namespace kiv::banco {
namespace {

// Holds no data of its own, so one shared object can serve all callers; results go into the slip's
// DadosGerados. The our-number digit is computed in GerarCampoLivre, and both remittance formats
// read it from there instead of computing it again, so it must be filled in before a detail line
// is written.
class TBanco237 final : public TBanco {
public:
    QString Codigo() const override { return QStringLiteral("237"); }
    QString Digito() const override { return QStringLiteral("2"); }
    QString Nome() const override { return QStringLiteral("Banco Bradesco S.A."); }

    QList<TOpcao> Carteiras() const override {
        // every Bradesco wallet has the same free field and our-number digit
        return {{QStringLiteral("03 - Cobrança com Registro"), 3, tcSimples, {}},
                {QStringLiteral("06 - Cobrança sem Registro"), 6, tcSimples, {}},
                {QStringLiteral("09 - Cobrança com Registro"), 9, tcSimples, {}},
                {QStringLiteral("19 - Cobrança com Registro"), 19, tcSimples, {}},
                {QStringLiteral("21 - Cobrança Interna com Registro"), 21, tcSimples, {}},
                {QStringLiteral("22 - Cobrança Interna sem Registro"), 22, tcSimples, {}},
                {QStringLiteral("25 - Cobrança com Registro"), 25, tcSimples, {}},
                {QStringLiteral("26 - Cobrança com Registro (emissão pelo beneficiário)"), 26, tcSimples, {}}};
    }
    // In the CNAB 400 remittance these choices become instruction 6 for the plain protest and 5
    // for the bankruptcy one, and only when a number of days is given.
    QList<TOpcao> Protestos() const override {
        return {{QStringLiteral("Não Protestar"), tpNaoProtestar, {}, {}},
                {QStringLiteral("Protestar"), tpProtestar, {}, {}},
                {QStringLiteral("Protesto Falimentar"), tpProtestoFalimentar, {}, {}}};
    }

    // The company code Bradesco gives for remittances has up to 20 digits.
    void ValidarCodigoCedente(const QString& codigo, int carteira) const override {
        const QString c = SomenteDigitos(codigo);
        // A blank code is accepted here, because a slip can be generated without it; the
        // remittance methods refuse it later. Text without a single digit is rejected, and
        // punctuation is not counted, so 12.345-6 is taken as six digits.
        if (!codigo.trimmed().isEmpty() && (c.isEmpty() || c.size() > 20))
            throw EBoleto(QStringLiteral("Código da empresa \"%1\" inválido para a carteira %2 do Bradesco: informe até 20 dígitos.")
                              .arg(codigo.trimmed())
                              .arg(carteira));
    }

    // Leiaute must return a layout for each entry listed here; for any other value it returns
    // null.
    QList<int> LeiautesCobranca() const override { return {lcCnab400, lcCnab240}; }

    // Module 11 base 7 over wallet (2) and our-number (11): remainder 0 gives
    // "0", remainder 1 gives "P", otherwise 11 - remainder.
    static QString DigitoNossoNumero(const QString& carteira2, const QString& nn11) {
        // With wallet 19 and our-number 00000000002 the weights 2 to 7, repeated from the right,
        // give 2x2 + 9x7 + 1x2 = 69; the remainder is 3 and the digit 8. Our-number 1 gives 67,
        // remainder 1, hence "P", and 6 gives 77, remainder 0, hence "0". As the result may be a
        // letter, it is kept as text wherever it goes.
        const int r = SomaModulo11(QString(carteira2 + nn11), 7) % 11;
        if (r == 0) return QStringLiteral("0");
        if (r == 1) return QStringLiteral("P");
        return QString::number(11 - r);
    }

    void GerarCampoLivre(TBoleto& b) const override {
        const QString ag = Numero(b.Cedente.ContaBancaria.Agencia, 4, QStringLiteral("Agência"));
        const QString cc = Numero(b.Cedente.ContaBancaria.Conta, 7, QStringLiteral("Conta"));
        // Wallet 9 becomes 09. The padding does not cut, so the free field depends on wallets
        // having at most two digits, as those in Carteiras do; a three-digit one would make it 26
        // long.
        const QString cart = QString::number(b.Carteira).rightJustified(2, QLatin1Char('0'));
        const QString nn = Numero(b.NossoNumero, 11, QStringLiteral("Nosso número"));
        TDadosGerados& g = b.DadosGerados;
        g.DigitoNossoNumero = DigitoNossoNumero(cart, nn);
        // Agency 4, wallet 2, our-number 11, account 7 and a closing zero add up to 25 digits.
        // Agency 1234, wallet 9, our-number 2 and account 56789 give 1234 09 00000000002 0056789
        // 0. The our-number digit is not part of it and appears only in the printed number below.
        g.CampoLivre = ag + cart + nn + cc + QLatin1Char('0');
        g.NumeroBancario = cart + QLatin1Char('/') + nn + QLatin1Char('-') + g.DigitoNossoNumero;
        const auto& c = b.Cedente.ContaBancaria;
        // Agency and account digits are optional here: when one is empty its hyphen is dropped
        // with it, so the text does not end in a stray "-".
        g.AgenciaCodigoCedente = ag + (c.DigitoAgencia.isEmpty() ? QString() : QLatin1Char('-') + c.DigitoAgencia) + QStringLiteral(" / ") +
                                 cc + (c.DigitoConta.isEmpty() ? QString() : QLatin1Char('-') + c.DigitoConta);
    }

    // Bradesco, "Leiaute CNAB 240 – cobrança" (FEBRABAN 240 with file
    // version 084 and batch 042): the company code at the agreement, and at
    // 38-57 wallet (3), zeros (5), our-number (11) and its digit.
    static const TLeiaute* Leiaute240Bradesco() {
        // The account blocks stay as BlocosFebraban supplies them, since only the versions differ.
        // The one static object serves remittance and return, and its address stays valid until
        // the program ends.
        static const TLeiaute lt = Leiaute240(QStringLiteral("CNAB 240 Bradesco cobrança"), BlocosFebraban("084", "042"));
        return &lt;
    }

    const TLeiaute* Leiaute(int leiaute, bool remessa) const override {
        if (leiaute == lcCnab240) return Leiaute240Bradesco();
        if (leiaute != lcCnab400) return nullptr;
        // Both CNAB 400 layouts are static, so the first request for either direction builds the
        // two of them; later calls just pick a pointer. They are separate because the detail
        // columns differ: the document number, for example, is at 111-120 when sent and at 117-126
        // when returned.
        static const TLeiaute rem = [] {
            TLeiaute l;
            l.nome = QStringLiteral("CNAB 400 Bradesco cobrança (remessa)");
            l.largura = 400;
            // The company code has 20 columns, the same limit that ValidarCodigoCedente applies.
            l.registros << Header400Remessa("BRADESCO       ",
                                            {N("codigo_empresa", 27, 46), A("sistema", 109, 110, "MX"), N("nsa", 111, 117)});
            // Positions count from 1 and include both ends. The names are the keys used by the
            // setters in GerarRemessa, so a renamed field must be renamed there too. The
            // our-number digit is an A field because it can be "P". Columns 95-104 and 107-108
            // have no field of their own.
            l.registros << Registro("Detalhe", 400,
                                    {A("#tipo", 1, 1, "1"),
                                     N("agencia_debito", 2, 6),
                                     A("dv_agencia_debito", 7, 7),
                                     N("razao_debito", 8, 12),
                                     N("conta_debito", 13, 19),
                                     A("dv_conta_debito", 20, 20),
                                     N("identificacao_empresa", 21, 37),
                                     A("uso_empresa", 38, 62),
                                     N("banco_debito", 63, 65),
                                     N("campo_multa", 66, 66),
                                     N("percentual_multa", 67, 70),
                                     N("nosso_numero", 71, 81),
                                     A("dv_nosso_numero", 82, 82),
                                     N("desconto_dia", 83, 92),
                                     N("condicao_emissao", 93, 93),
                                     A("debito_automatico", 94, 94, "N"),
                                     A("rateio", 105, 105),
                                     N("aviso_debito", 106, 106, "2"),
                                     N("ocorrencia", 109, 110),
                                     A("numero_documento", 111, 120),
                                     N("vencimento", 121, 126),
                                     N("valor_titulo", 127, 139),
                                     N("banco_cobranca", 140, 142),
                                     N("agencia_depositaria", 143, 147),
                                     N("especie", 148, 149),
                                     A("identificacao", 150, 150, "N"),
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
                                     A("mensagem1", 315, 326),
                                     N("cep", 327, 331),
                                     N("sufixo_cep", 332, 334),
                                     A("mensagem2", 335, 394),
                                     N("sequencial", 395, 400)});
            l.registros << Trailer400();
            return l;
        }();
        static const TLeiaute ret = [] {
            TLeiaute l;
            l.nome = QStringLiteral("CNAB 400 Bradesco cobrança (retorno)");
            l.largura = 400;
            l.registros << Header400Retorno({N("nsa", 109, 113), N("data_credito", 380, 385)});
            // The our-number and its digit keep the remittance columns, 71-81 and 82, as do the
            // company identification and uso_empresa. From column 111 on the record follows its
            // own order, so positions cannot be copied from the layout above.
            l.registros << Registro("Detalhe", 400,
                                    {A("#tipo", 1, 1, "1"),
                                     N("tipo_inscricao", 2, 3),
                                     N("inscricao", 4, 17),
                                     N("identificacao_empresa", 21, 37),
                                     A("uso_empresa", 38, 62),
                                     N("nosso_numero", 71, 81),
                                     A("dv_nosso_numero", 82, 82),
                                     A("indicador_rateio", 105, 105),
                                     A("carteira_codigo", 108, 108),
                                     N("ocorrencia", 109, 110),
                                     N("data_ocorrencia", 111, 116),
                                     A("numero_documento", 117, 126),
                                     A("identificacao_titulo", 127, 146),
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
                                     A("motivo_ocorrencia", 295, 295),
                                     N("data_credito", 296, 301),
                                     A("origem_pagamento", 302, 304),
                                     A("motivo", 319, 328),
                                     N("sequencial", 395, 400)});
            l.registros << Trailer400();
            return l;
        }();
        // The direction matters for CNAB 400 alone; the CNAB 240 request has already returned its
        // common layout.
        return remessa ? &rem : &ret;
    }

    QStringList GerarRemessa240(const QList<TBoleto*>& boletos, const TContextoRemessa& ctx) const {
        // The emptiness test must come first, because first() may not be called on an empty list.
        // An empty list skips this check and goes on to the shared writer. The code is checked on
        // the first slip only.
        if (!boletos.isEmpty() && SomenteDigitos(boletos.first()->Cedente.CodigoCedente).isEmpty())
            throw EBoleto(QStringLiteral("Código da empresa (beneficiário) não informado: o Bradesco o exige na remessa."));
        TVariacao240 v;
        v.headerArquivo = [](TLinha& l, const TBoleto& b, const TContextoRemessa&) { l.digitos(u"convenio", b.Cedente.CodigoCedente); };
        v.headerLote = [](TLinha& l, const TBoleto& b, const TContextoRemessa&) {
            l.texto(u"operacao", u"R");
            l.digitos(u"convenio", b.Cedente.CodigoCedente);
        };
        v.segmentoP = [](TLinha& l, const TBoleto& b) {
            // Fills the 20 columns 38-57 with 3 + 5 + 11 + 1 characters: wallet 19 and our-number
            // 2 give 019 00000 00000000002 8. It is written as text since the last character can
            // be "P". LerRetorno cuts the field at these same offsets, so the two must change
            // together.
            l.texto(u"nosso_numero", QString::number(b.Carteira).rightJustified(3, QLatin1Char('0')) + QStringLiteral("00000") +
                                         Numero(b.NossoNumero, 11, QStringLiteral("Nosso número")) + b.DadosGerados.DigitoNossoNumero);
            // Fixed at 1 whatever the slip's wallet is; the real wallet number travels in the
            // first three characters of nosso_numero.
            l.numero(u"carteira", 1);
            // Issue and distribution follow the same test, so they agree: 1 and "1" when the bank
            // issues the slip, 2 and "2" otherwise.
            l.numero(u"emissao", b.EmissaoBoleto == ebBancoEmite ? 1 : 2);
            l.texto(u"distribuicao", b.EmissaoBoleto == ebBancoEmite ? u"1" : u"2");
            const QString controle = ControleContratoCompetencia(b.CodigoContrato, b.Competencia);
            // With no control text this callback leaves uso_empresa alone, while the CNAB 400
            // detail falls back to SeuNumero.
            if (!controle.isEmpty()) l.texto(u"uso_empresa", controle);
        };
        // The namespace is needed: inside the class the plain name finds this method, which hides
        // the shared function of the same name.
        return kiv::banco::GerarRemessa240(*this, *Leiaute240Bradesco(), boletos, ctx, v);
    }

    QStringList GerarRemessa(int leiaute, const QList<TBoleto*>& boletos, const TContextoRemessa& ctx) const override {
        // Any layout other than CNAB 240 continues on the CNAB 400 path below.
        if (leiaute == lcCnab240) return GerarRemessa240(boletos, ctx);
        if (boletos.isEmpty()) throw EBoleto(QStringLiteral("Nenhum boleto para gerar a remessa."));
        // The 17-digit identification below is built once from this first slip and written in
        // every detail line, so a list must hold slips of one wallet and one account. Wallet 9,
        // agency 1234, account 56789 and digit 0 give 0 009 01234 0056789 0. An account digit that
        // is a letter or empty becomes 0.
        const TBoleto& p = *boletos.first();
        const auto& cc = p.Cedente.ContaBancaria;
        if (SomenteDigitos(p.Cedente.CodigoCedente).isEmpty())
            throw EBoleto(QStringLiteral("Código da empresa (beneficiário) não informado: o Bradesco o exige na remessa."));
        // zero, wallet (3), agency (5), account (7), account digit
        const QString ident = QLatin1Char('0') + QString::number(p.Carteira).rightJustified(3, QLatin1Char('0')) +
                              Numero(cc.Agencia, 5, QStringLiteral("Agência")) + Numero(cc.Conta, 7, QStringLiteral("Conta")) +
                              SomenteDigitos(cc.DigitoConta).left(1).rightJustified(1, QLatin1Char('0'));
        // The two callbacks capture ident and ctx by reference, so they are valid only during this
        // call; that is enough as long as they are used before GerarRemessa400 returns.
        TEscrita400 e;
        e.header = [&](TLinha& h, const TBoleto& b) {
            h.digitos(u"codigo_empresa", b.Cedente.CodigoCedente)
                .numero(u"banco", 237)
                .texto(u"nome_empresa", b.Cedente.Nome)
                .numero(u"nsa", ctx.sequencial);
        };
        e.detalhe = [&](TLinha& d, const TBoleto& b) {
            // The control text is built from contract and period; when it is empty, uso_empresa
            // carries the slip's SeuNumero instead.
            const QString controle = ControleContratoCompetencia(b.CodigoContrato, b.Competencia);
            d.digitos(u"identificacao_empresa", ident)
                .texto(u"uso_empresa", controle.isEmpty() ? b.SeuNumero : controle)
                .digitos(u"nosso_numero", b.NossoNumero)
                .texto(u"dv_nosso_numero", b.DadosGerados.DigitoNossoNumero)
                .numero(u"condicao_emissao", b.EmissaoBoleto == ebBancoEmite ? 1 : 2)
                .numero(u"ocorrencia", 1);
            // The fine is sent as a percentage, which needs a document amount above zero as its
            // base. When a condition fails, both fine fields are left unset.
            if (b.TipoMulta != tmSemMulta && b.ValorMulta > kiv::Money() && b.ValorDocumento > kiv::Money())
                d.numero(u"campo_multa", 2).numero(u"percentual_multa", PercentualMulta(b));
            // The two instructions go together: a plain protest after 10 days sends 6 and 10, a
            // bankruptcy one 5 and 10. With zero days neither is written, even if a protest type
            // is chosen.
            if (b.TipoProtesto != tpNaoProtestar && b.DiasProtestar > 0)
                d.numero(u"instrucao1", b.TipoProtesto == tpProtestoFalimentar ? 5 : 6).numero(u"instrucao2", b.DiasProtestar);
            if (b.Sacado.TemEndereco) {
                // street with district, postal code in two parts, city and state
                const auto& end = b.Sacado.Endereco;
                // Padding has to come before the split: 1310-100 becomes 01310100, then 01310 and
                // 100. Without it the first part would take a digit from the suffix.
                const QString cep = SomenteDigitos(end.CEP).rightJustified(8, QLatin1Char('0'));
                // The layout has no city or state field, so both go into mensagem2, and the
                // district joins the street in endereco.
                d.texto(u"endereco", EnderecoCompleto(end) + QLatin1Char(' ') + end.Bairro)
                    .digitos(u"cep", cep.left(5))
                    .digitos(u"sufixo_cep", cep.mid(5))
                    .texto(u"mensagem2", end.Cidade + QLatin1Char(' ') + end.Estado);
            }
        };
        return GerarRemessa400(*this, *Leiaute(lcCnab400, true), boletos, ctx, e);
    }

    void LerRetorno(int leiaute, const QStringList& linhas, TBoletoList& saida) const override {
        if (leiaute == lcCnab240) {
            LerRetorno240(*this, *Leiaute240Bradesco(), linhas, saida,
                          [](TBoleto& b, const TLeitorLinha& t) {
                              // wallet (3), zeros (5), our-number (11), digit
                              const QString campo = b.DadosGerados.NumeroBancario;
                              // Only the first 19 characters must be digits, because the last one
                              // can be "P". The field 019 00000 00000000002 8 gives wallet 19,
                              // our-number 2 and digit 8.
                              if (campo.size() == 20 && SoDigitos(QStringView(campo).left(19))) {
                                  b.Carteira = campo.left(3).toInt();
                                  b.NossoNumero = SemZerosEsquerda(campo.mid(8, 11));
                                  b.DadosGerados.DigitoNossoNumero = campo.right(1);
                              } else {
                                  // A field of another shape cannot be split by position, so its
                                  // digits become the our-number and this callback leaves wallet
                                  // and digit as they were.
                                  b.NossoNumero = SemZerosEsquerda(SomenteDigitos(campo));
                              }
                              b.BancoRecebedor = t.texto(u"banco_cobrador");
                          },
                          Ocorrencias240(), {QStringLiteral("06"), QStringLiteral("17")});
            return;
        }
        // CNAB 400 has its own table instead of Ocorrencias240(). The three codes described as
        // "Liquidação" (06, 15 and 17) are also passed as a separate list in the call below, while
        // the CNAB 240 branch passes 06 and 17. A new settlement code belongs in both the table
        // and that list.
        static const QHash<QString, QString> oc = {
            {QStringLiteral("02"), QStringLiteral("Entrada confirmada")},
            {QStringLiteral("03"), QStringLiteral("Entrada rejeitada")},
            {QStringLiteral("06"), QStringLiteral("Liquidação normal")},
            {QStringLiteral("09"), QStringLiteral("Baixado automaticamente via arquivo")},
            {QStringLiteral("10"), QStringLiteral("Baixado conforme instruções da agência")},
            {QStringLiteral("11"), QStringLiteral("Em ser - arquivo de títulos pendentes")},
            {QStringLiteral("12"), QStringLiteral("Abatimento concedido")},
            {QStringLiteral("14"), QStringLiteral("Vencimento alterado")},
            {QStringLiteral("15"), QStringLiteral("Liquidação em cartório")},
            {QStringLiteral("17"), QStringLiteral("Liquidação após baixa ou título não registrado")},
            {QStringLiteral("19"), QStringLiteral("Confirmação de recebimento de instrução de protesto")},
            {QStringLiteral("23"), QStringLiteral("Entrada do título em cartório")},
            {QStringLiteral("28"), QStringLiteral("Débito de tarifas/custas")},
        };
        LerRetorno400(*this, *Leiaute(lcCnab400, false), linhas, saida,
                      [](TBoleto& b, const TLeitorLinha& d) {
                          // Here the our-number has its own 11 columns and the digit a separate
                          // one, so nothing has to be cut out as in CNAB 240. The wallet is not
                          // set by this callback.
                          b.NossoNumero = SemZerosEsquerda(b.DadosGerados.NumeroBancario);
                          b.DadosGerados.DigitoNossoNumero = d.texto(u"dv_nosso_numero");
                          b.BancoRecebedor = d.texto(u"banco_cobrador");
                      },
                      oc, {QStringLiteral("06"), QStringLiteral("15"), QStringLiteral("17")});
    }
};

}  // namespace

// The object is created on the first call, which C++ makes safe between threads, and the reference
// stays valid until the program ends.
const TBanco& Banco237() {
    static const TBanco237 b;
    return b;
}

}  // namespace kiv::banco
