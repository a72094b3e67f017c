/*
 * Supplies a fixture whose helpers write receipts and slips straight into the tables, then drive
 * the issuing module and read back its grid, its notices or the database. A test normally calls
 * recibo() first, then boleto() if the receipt should already have a slip, then abrirEmissao() and
 * listar(). After that, em() and marca() address single receipts in the listed grid. The dialogs
 * and the report recorder are shared objects, so a test sees what the module did with them.
 */
#pragma once
// What the payout tests share: the demo office in a fresh database, scripted dialogs and
// recorded reports, a receipt maker, and the slip issuing module opened as from its menu.
#include "AmbienteFramework.h"
#include "BancoTeste.h"
#include "Nutildb.h"
#include "Relatorios.h"
#include "TnDM.h"
#include "nKivDPEmissaoBoleto_U.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace kiv::teste {

class AmbientePagamentos : public ::testing::Test {
protected:
    AmbientePagamentos() : banco(true), dialogos(ambiente_.dialogos) {
        relatorios = std::make_shared<TnRelatoriosGravados>();
        DefinirRelatorios(relatorios);
    }
    // The body runs before the members are destroyed, so open modules are closed while the
    // database they use still exists.
    ~AmbientePagamentos() override {
        TnRegistro::Atual().FecharTodos();
        DefinirRelatorios(nullptr);
    }

    // An invalid value stands for no row, so inteiro() then gives 0 and texto() an empty string. A
    // test that must tell a missing row from a zero has to count rows instead.
    QVariant valor(const QString& sql) {
        auto q = Nutildb::ExecutarSQL(banco.con(), sql);
        return q->IsEmpty() ? QVariant() : q->Fields(0).Value();
    }
    int inteiro(const QString& sql) { return valor(sql).toInt(); }
    QString texto(const QString& sql) { return valor(sql).toString(); }
    void executar(const QString& sql) { Nutildb::ExecutarSQLDireto(banco.con(), sql); }
    // Returns the message of a kiv::Erro, or an empty string when nothing was thrown. Other
    // exceptions pass through and fail the test.
    static QString erro(const std::function<void()>& f) {
        try {
            f();
        } catch (const kiv::Erro& e) {
            return e.mensagem();
        }
        return {};
    }

    // A rent receipt of company 1 with (by default) one tenant-side rent event.
    void recibo(int codigo, int contrato, int imovel, const QString& competencia, const QString& vencimento, const QString& valor,
                bool eventoInquilino = true, int empresa = 1) {
        // The competence serves as reference and posting date, the due date fills all three due
        // columns, and one amount fills all four value columns. Dates must be yyyy-mm-dd and the
        // amount needs a decimal point, as both go into the SQL as text. Note that the property is
        // bound before the contract, the reverse of the parameter order.
        executar(QStringLiteral("INSERT INTO RECIBO (CODIGOESCRIT, CODIGORECIBO, CODIGOIMOVEL, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO, "
                                "DTREFERENCIA, DTLANCAMENTO, DTVENCIMENTO, DTVENCMULT, DTVENCBONIF, VLRALUGUEL, VLRBONIFICADO, "
                                "VLRMULTA, VLREPASSE) VALUES (%1, %2, %3, %4, 1, DATE '%5', DATE '%5', DATE '%6', DATE '%6', "
                                "DATE '%6', %7, %7, %7, %7)")
                     .arg(empresa)
                     .arg(codigo)
                     .arg(imovel)
                     .arg(contrato)
                     .arg(competencia, vencimento, valor));
        // The event takes its person from the contract through INSERT ... SELECT, so a contract
        // that does not exist adds no event and raises no error.
        if (eventoInquilino)
            executar(QStringLiteral("INSERT INTO RECIBOEVENTO (CODIGOESCRIT, CODIGORECIBO, CODIGOPESSOAFIN, SEQ, CODIGOEVENTO, OPERACAO, "
                                    "VLRLANC, TIPOPESSOA, DATAHORAALTER) SELECT %1, %2, CODIGOPESSOAFIN, 1, 101, 1, %3, 2, "
                                    "CURRENT_TIMESTAMP FROM CONTRATO WHERE CODIGOESCRIT = %1 AND CODIGOCONTRATO = %4")
                         .arg(empresa)
                         .arg(codigo)
                         .arg(valor)
                         .arg(contrato));
    }

    // A slip row for a receipt of company 1 (what the table requires), linked to it.
    void boleto(int codigo, int recibo, int pessoa = 121) {
        // The receipt's number becomes the document number, and the slip's code fills both
        // SEUNUMERO and NOSSONUMERO. The value is a fixed 10, whatever the receipt's amount.
        executar(QStringLiteral("INSERT INTO BOLETO (CODIGOESCRIT, CODIGOBOLETO, CODIGOEMPRESACFGBOLETO, CODIGOPESSOAFIN, VALORDOCUMENTO, "
                                "DATAVENCIMENTO, NUMERODOCUMENTO, SEUNUMERO, NOSSONUMERO, LINHADIGITAVEL, CODIGODEBARRA) "
                                "VALUES (1, %1, 2, %3, 10, DATE '2026-01-10', '%2', '%1', '%1', 'x', 'x')")
                     .arg(codigo)
                     .arg(recibo)
                     .arg(pessoa));
        // The receipt must already be there, because an UPDATE that matches no row passes silently
        // and the slip would stay unlinked.
        executar(
            QStringLiteral("UPDATE RECIBO SET CODIGOBOLETO = %1 WHERE CODIGOESCRIT = 1 AND CODIGORECIBO = %2").arg(codigo).arg(recibo));
    }

    // The issuing module as the menu opens it (form configured), company 1.
    TnKivDPEmissaoBoleto* abrirEmissao() {
        // The company is set before the module is created, so that it is available from the start.
        nDMDBXDataModel().SetExternalVar(QStringLiteral("pCodigoEscrit"), QStringLiteral("1"));
        auto* dp = Nutilform::CriarDM<TnKivDPEmissaoBoleto>(QStringLiteral("TnKivDPEmissaoBoleto"));
        // Throws because ASSERT works only in functions returning void. The exception ends the
        // test before a null pointer can be used.
        if (!dp) throw std::runtime_error("módulo não criado");
        dp->FormularioProcesso();
        return dp;
    }
    // Lists competences `de` to `ate` ("mm/aaaa"); false when the run stopped.
    bool listar(TnKivDPEmissaoBoleto* dp, const QString& de, const QString& ate) {
        dp->Digitar(QStringLiteral("pCompetInicial"), de);
        dp->Digitar(QStringLiteral("pCompetFinal"), ate);
        return dp->ExecutarExterno();
    }
    // Positions the grid on a receipt.
    static void em(TnKivDPEmissaoBoleto* dp, int recibo) {
        // A failed ASSERT leaves only this helper; the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(dp->nClientDataSet.Locate(QStringLiteral("CODIGORECIBO"), {recibo})) << recibo;
    }
    static QString marca(TnKivDPEmissaoBoleto* dp, int recibo) {
        return dp->nClientDataSet.Lookup(QStringLiteral("CODIGORECIBO"), {recibo}, QStringLiteral("GERABOLETO")).toString();
    }
    QStringList avisos(TnKivDPEmissaoBoleto* dp) {
        QStringList l;
        for (const auto& m : dp->MsgLista.Itens()) l << m.texto;
        return l;
    }

    // Must stay declared before dialogos, which the constructor copies from it, because members
    // are initialised in order of declaration.
    AmbienteFramework ambiente_;
    BancoTeste banco;
    std::shared_ptr<TnDialogosRoteirizados> dialogos;
    std::shared_ptr<TnRelatoriosGravados> relatorios;
};

}  // namespace kiv::teste
