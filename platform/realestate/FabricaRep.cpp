/*
 * Loads contracts and properties from the database into domain objects and writes the contract row
 * back. A property load brings its owners and its current contract, which it gets through the
 * contract repository on the same connection. Both repositories can hold a pointer to readings
 * made once for a whole company. They use it only when its company is the one asked for and
 * otherwise query per contract or property, so the pointed object must outlive the loads. A
 * missing contract or property raises an error, while a vacant property is a normal result.
 */
#include "FabricaRep.h"

#include "SqlLocacao.h"

#include "Erro.h"

using namespace LocacaoSql;

namespace {

// Flag columns hold text: "1" after trimming is yes, and any other content is no.
bool Sim(const kiv::db::TnCampoSQL& c) { return c.AsString().trimmed() == QLatin1String("1"); }

}  // namespace

TContrato TContratoRepBanco::Carregar(int e, int codigo) {
    auto& con = con_;
    // The LEFT JOIN keeps a contract whose person row is missing, so IsEmpty below means that the
    // contract itself does not exist.
    auto q = Consultar(con,
                       QStringLiteral("SELECT C.CODIGOIMOVEL, C.CODIGOPESSOAFIN, C.BAIXADO, C.DTBAIXA, P.NOME, P.TIPOINSCFEDERAL, "
                                      "(SELECT CODIGOEVENTORESCCONT FROM EMPRESACONFIGURACAO WHERE CODIGOESCRIT = C.CODIGOESCRIT) "
                                      "AS EVENTORESCISAO FROM CONTRATO C LEFT JOIN PESSOAFINANCEIRO P ON P.CODIGOPESSOAFIN = "
                                      "C.CODIGOPESSOAFIN WHERE C.CODIGOESCRIT = :e AND C.CODIGOCONTRATO = :c"),
                       {{"e", e}, {"c", codigo}});
    if (q->IsEmpty()) throw kiv::Erro(QStringLiteral("O contrato %1 não está cadastrado na empresa %2.").arg(codigo).arg(e));
    TContrato c;
    c.codigoEscrit = e;
    c.codigoContrato = codigo;
    c.codigoImovel = q->FieldByName("CODIGOIMOVEL").AsInteger();
    c.codigoInquilino = q->FieldByName("CODIGOPESSOAFIN").AsInteger();
    c.baixado = Sim(q->FieldByName("BAIXADO"));
    if (!q->FieldByName("DTBAIXA").IsNull()) c.dtBaixa = q->FieldByName("DTBAIXA").AsDate();
    c.nomeInquilino = q->FieldByName("NOME").AsString();
    c.inscricaoInquilino = InscricaoArmazenada(q->FieldByName("TIPOINSCFEDERAL").AsInteger());
    c.eventoMultaRescisao = q->FieldByName("EVENTORESCISAO").AsInteger();  // 0 without a company configuration

    auto ad = Consultar(con,
                        QStringLiteral("SELECT CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, DTCONTRATOINI, DTCONTRATOFIM, DTVIGINI, DTVIGFIM, "
                                       "VLRALUGUEL, VLRBONIFICACAO, PERCMULTA, VLRMULTACONTRATUAL, PERTAXADMIN, INCIDTAXADMIN, "
                                       "VLRTAXADMIN, VLRCAUCAO FROM CONTRATOLOCACAO WHERE CODIGOESCRIT = :e AND CODIGOCONTRATO = :c "
                                       "ORDER BY CODIGOCONTRATOLOCACAO"),
                        {{"e", e}, {"c", codigo}});
    // Every amendment is loaded; which one applies to a given month is not decided here.
    for (; !ad->Eof(); ad->Next()) c.aditivos.push_back(LerTermosLocacao(*ad));

    // Readings of another company would answer for the wrong contract, since EventosCalculados is
    // asked by contract code alone. Hence the company check before they are used.
    c.eventosCalculados =
        leituras_ && leituras_->CodigoEscrit() == e ? leituras_->EventosCalculados(codigo) : EventosCalculadosDoContrato(con, e, codigo);
    return c;
}

// Validates before opening the transaction, then tries an UPDATE and falls back to an INSERT.
// Amendments and calculated events loaded by Carregar are not written.
void TContratoRepBanco::Salvar(TContrato& c) {
    if (c.codigoEscrit <= 0) throw kiv::Erro(QStringLiteral("O contrato não possui empresa."));
    if (c.codigoImovel <= 0) throw kiv::Erro(QStringLiteral("O contrato %1 não possui imóvel.").arg(c.codigoContrato));
    if (c.codigoInquilino <= 0) throw kiv::Erro(QStringLiteral("O contrato %1 não possui inquilino.").arg(c.codigoContrato));
    if (c.baixado && !c.dtBaixa.isValid())
        throw kiv::Erro(QStringLiteral("O contrato %1 está rescindido sem data de rescisão.").arg(c.codigoContrato));
    auto& con = con_;
    kiv::db::NaTransacao(con, [&] {
        int codigo = c.codigoContrato;
        // The next code is taken inside the same transaction that inserts the row with it.
        if (codigo <= 0)
            codigo = ProximoCodigo(con, QStringLiteral("CONTRATO"), QStringLiteral("CODIGOCONTRATO"), QStringLiteral("CODIGOESCRIT = :e"),
                                   {{"e", c.codigoEscrit}});
        // The termination date is written only for a terminated contract. Saving one that is no
        // longer terminated clears DTBAIXA, even if the object still carries a date.
        const kiv::db::Parametros p{{"e", c.codigoEscrit},
                                    {"c", codigo},
                                    {"i", c.codigoImovel},
                                    {"p", c.codigoInquilino},
                                    {"b", c.baixado ? QStringLiteral("1") : QStringLiteral("0")},
                                    {"d", c.baixado ? NuloSeInvalida(c.dtBaixa) : QVariant()}};
        // A new contract skips the UPDATE, so n is 0 and the INSERT runs. A contract with code 7
        // that has no row yet also gets n = 0 and is inserted as 7.
        const long long n = c.codigoContrato > 0
                                ? Executar(con,
                                           QStringLiteral("UPDATE CONTRATO SET CODIGOIMOVEL = :i, CODIGOPESSOAFIN = :p, BAIXADO = :b, "
                                                          "DTBAIXA = :d WHERE CODIGOESCRIT = :e AND CODIGOCONTRATO = :c"),
                                           p)
                                : 0;
        if (n == 0)
            Executar(con,
                     QStringLiteral("INSERT INTO CONTRATO (CODIGOESCRIT, CODIGOCONTRATO, CODIGOIMOVEL, CODIGOPESSOAFIN, BAIXADO, "
                                    "DTBAIXA) VALUES (:e, :c, :i, :p, :b, :d)"),
                     p);
        // Set only after the write went through, so a failing statement leaves the object with the
        // code it came with.
        c.codigoContrato = codigo;
    });
}

std::vector<int> TImovelRepBanco::ImoveisDeLocacao(int e) {
    // EXISTS rather than a join, so a property with three owners is listed once. A link with a
    // null BAIXA counts as in force.
    auto q = Consultar(con_,
                       QStringLiteral("SELECT I.CODIGOIMOVEL FROM IMOVEL I WHERE I.CODIGOESCRIT = :e AND I.NEGOCIACAO IN (1, 2) "
                                      "AND EXISTS (SELECT 1 FROM IMOVELPESSOA P WHERE P.CODIGOESCRIT = I.CODIGOESCRIT AND "
                                      "P.CODIGOIMOVEL = I.CODIGOIMOVEL AND P.TIPOVINCULO = 1 AND (P.BAIXA IS NULL OR P.BAIXA <> '1')) "
                                      "ORDER BY I.CODIGOIMOVEL"),
                       {{"e", e}});
    std::vector<int> r;
    for (; !q->Eof(); q->Next()) r.push_back(q->FieldByName("CODIGOIMOVEL").AsInteger());
    return r;
}

// Raises an error when the property is not in the company. The result always has a contract set, a
// blank one when the property is vacant.
std::shared_ptr<TImovel> TImovelRepBanco::Carregar(int codigoImovel, int e) {
    auto& con = con_;
    // With its current contract: the highest not terminated.
    auto q = Consultar(con,
                       QStringLiteral("SELECT I.NEGOCIACAO, I.REF, (SELECT MAX(C.CODIGOCONTRATO) FROM CONTRATO C WHERE C.CODIGOESCRIT = "
                                      "I.CODIGOESCRIT AND C.CODIGOIMOVEL = I.CODIGOIMOVEL AND (C.BAIXADO IS NULL OR C.BAIXADO <> '1')) "
                                      "AS ATUAL FROM IMOVEL I WHERE I.CODIGOESCRIT = :e AND I.CODIGOIMOVEL = :i"),
                       {{"e", e}, {"i", codigoImovel}});
    if (q->IsEmpty()) throw kiv::Erro(QStringLiteral("O imóvel %1 não está cadastrado na empresa %2.").arg(codigoImovel).arg(e));
    auto im = std::make_shared<TImovel>();
    im->codigoEscrit = e;
    im->codigoImovel = codigoImovel;
    im->negociacao = q->FieldByName("NEGOCIACAO").AsInteger();
    im->referencia = q->FieldByName("REF").AsString();

    // The readings and the direct query both give a result set with the same columns, so one loop
    // serves the two.
    auto pr = leituras_ && leituras_->CodigoEscrit() == e ? leituras_->Proprietarios(codigoImovel) : ProprietariosVigentes(con, e, codigoImovel);
    for (; !pr->Eof(); pr->Next()) {
        TProprietarioImovel p;
        p.codigoPessoa = pr->FieldByName("CODIGOPESSOAFIN").AsInteger();
        p.nome = pr->FieldByName("NOME").AsString();
        p.percentual = pr->FieldByName("PORCENTAGEM").AsDecimal6();
        p.responsavel = Sim(pr->FieldByName("RESPONSAVEL"));
        p.inscricao = InscricaoArmazenada(pr->FieldByName("TIPOINSCFEDERAL").AsInteger());
        im->proprietarios.push_back(p);
    }

    // MAX over no rows gives NULL, read here as 0: no contract in force.
    const int atual = q->FieldByName("ATUAL").AsInteger();
    if (atual > 0) {
        TContratoRepBanco contratos(con);
        // Passes the readings on, so that the contract's calculated events also come from them
        // instead of a query per contract.
        contratos.UsarLeituras(leituras_);
        im->setContrato(contratos.Carregar(e, atual));
    } else {
        // Only company and property are filled in; the rest keeps the defaults of TContrato.
        TContrato vazio;
        vazio.codigoEscrit = e;
        vazio.codigoImovel = codigoImovel;
        im->setContrato(vazio);
    }
    return im;
}
