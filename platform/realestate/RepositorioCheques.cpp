/*
 * Runs the SQL that numbers, stores, groups and removes payout cheques. A cheque is inserted under
 * a code drawn beforehand and then linked to its titles; the cheques of a joint payout carry the
 * code of one of them, which serves as the key of the group. Locking the account, checking a
 * number and writing it are separate calls, so the caller must make them in that order within one
 * transaction.
 */
#include "RepositorioCheques.h"

#include "ServicoBaixaRecibo.h"
#include "SqlLocacao.h"

#include "Contador.h"

using namespace LocacaoSql;

// Call this before NumeroEmUso and before Inserir or Renumerar. Without the lock, two workstations
// could both find a number free and both write it.
void TChequeRepBanco::TravarConta(int e, int conta) {
    kiv::db::TomarContador(con_,
                           QStringLiteral("SELECT CODIGOCONTABANC FROM PESSOACONTABANC WHERE CODIGOPESSOAFIN = :e AND "
                                          "CODIGOCONTABANC = :cb FOR UPDATE WITH LOCK"),
                           {{QStringLiteral("e"), e}, {QStringLiteral("cb"), conta}});
}

// Generator values are not given back on rollback, so gaps in the codes are normal.
int TChequeRepBanco::ProximoCodigoCheque() { return int(ProximoGerador(con_, QStringLiteral("G_YSTCHEQUE"))); }

// The IS NULL test matters: in SQL a null compared with <> 5 is not true, so a cheque without a
// situation would be missed and its number taken for free. `exceto` lets a cheque be checked
// against the others without colliding with itself.
bool TChequeRepBanco::NumeroEmUso(int e, int conta, int numero, int exceto) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT COUNT(*) AS QTDE FROM YSTCHEQUE WHERE CODIGOESCRIT = :e AND CODIGOCONTABANC = :cb AND "
                                      "NUMEROCHEQUE = :n AND (SITUACAO IS NULL OR SITUACAO <> 5) AND CODIGOCHEQUE <> :x"),
                       {{"e", e}, {"cb", conta}, {"n", numero}, {"x", exceto}});
    return q->FieldByName(QStringLiteral("QTDE")).AsInteger() > 0;
}

// A zero `repasse` has to reach the column as null, because ChaveRepasse falls back to the
// cheque's own code only on null. Without a holder the company becomes the holder, which is what
// ChequesDaConta and Renumerar select on. The payee is cut to 100 characters.
void TChequeRepBanco::Inserir(const TCheque& ch, int repasse) {
    Executar(con_,
             QStringLiteral("INSERT INTO YSTCHEQUE (CODIGOESCRIT, CODIGOCHEQUE, CODIGOBANCO, CODIGOAGENCIABANC, CODIGOCONTABANC, "
                            "NUMEROCHEQUE, DATAEMISSAO, NOMINAL, VALOR, TIPOCHEQUE, CODIGOPESSOAFIN, CODIGOCHEQUEREPASSE) VALUES "
                            "(:e, :c, :b, :ag, :cb, :n, :d, :nom, :v, :tp, :p, :rep)"),
             {{"e", ch.CodigoEscrit},
              {"c", ch.CodigoCheque},
              {"b", ch.CodigoBanco},
              {"ag", NuloSeZero(ch.CodigoAgenciaBancaria)},
              {"cb", NuloSeZero(ch.CodigoContaBanc)},
              {"n", ch.NumeroCheque},
              {"d", NuloSeInvalida(ch.DataEmissao)},
              {"nom", ch.Nominal.left(100)},
              {"v", ch.Valor},
              {"tp", ch.TipoCheque},
              {"p", ch.CodigoPessoaFin > 0 ? ch.CodigoPessoaFin : ch.CodigoEscrit},
              {"rep", NuloSeZero(repasse)}});
}

void TChequeRepBanco::Vincular(int e, int cheque, int titulo) {
    Executar(con_, QStringLiteral("INSERT INTO TITULOSCHEQUE (CODIGOESCRIT, CODIGOCHEQUE, CODIGOTITULO) VALUES (:e, :c, :t)"),
             {{"e", e}, {"c", cheque}, {"t", titulo}});
}

// The join passes over links whose cheque row no longer exists. With several cheques left, the
// lowest code is returned.
int TChequeRepBanco::ChequeDoTitulo(int e, int titulo) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT FIRST 1 T.CODIGOCHEQUE FROM TITULOSCHEQUE T JOIN YSTCHEQUE Y ON Y.CODIGOESCRIT = "
                                      "T.CODIGOESCRIT AND Y.CODIGOCHEQUE = T.CODIGOCHEQUE WHERE T.CODIGOESCRIT = :e AND "
                                      "T.CODIGOTITULO = :t ORDER BY T.CODIGOCHEQUE"),
                       {{"e", e}, {"t", titulo}});
    return q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("CODIGOCHEQUE")).AsInteger();
}

// If cheques 11 and 12 carry 10 in CODIGOCHEQUEREPASSE and cheque 10 carries null, all three give
// 10.
int TChequeRepBanco::ChaveRepasse(int e, int cheque) {
    auto q = Consultar(con_,
                       QStringLiteral("SELECT COALESCE(CODIGOCHEQUEREPASSE, CODIGOCHEQUE) AS CHAVE FROM YSTCHEQUE WHERE "
                                      "CODIGOESCRIT = :e AND CODIGOCHEQUE = :c"),
                       {{"e", e}, {"c", cheque}});
    return q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("CHAVE")).AsInteger();
}

std::vector<int> TChequeRepBanco::ChequesDoRepasse(int e, int cheque) {
    std::vector<int> r;
    const int chave = ChaveRepasse(e, cheque);
    // An unknown cheque has no group, so the result is empty instead of a search for key 0.
    if (chave == 0) return r;
    auto q = Consultar(con_,
                       QStringLiteral("SELECT CODIGOCHEQUE FROM YSTCHEQUE WHERE CODIGOESCRIT = :e AND (CODIGOCHEQUE = :k OR "
                                      "CODIGOCHEQUEREPASSE = :k) ORDER BY CODIGOCHEQUE"),
                       {{"e", e}, {"k", chave}});
    for (; !q->Eof(); q->Next()) r.push_back(q->FieldByName(QStringLiteral("CODIGOCHEQUE")).AsInteger());
    return r;
}

int TChequeRepBanco::TitulosDoCheque(int e, int cheque) {
    auto q = Consultar(con_, QStringLiteral("SELECT COUNT(*) AS QTDE FROM TITULOSCHEQUE WHERE CODIGOESCRIT = :e AND CODIGOCHEQUE = :c"),
                       {{"e", e}, {"c", cheque}});
    return q->FieldByName(QStringLiteral("QTDE")).AsInteger();
}

// Links go first, so none points to a deleted cheque. The other cheques of the payout stay, and
// ChequesDoRepasse still finds them together even when the cheque holding the key is the one
// removed.
void TChequeRepBanco::Excluir(int e, int cheque) {
    Executar(con_, QStringLiteral("DELETE FROM TITULOSCHEQUE WHERE CODIGOESCRIT = :e AND CODIGOCHEQUE = :c"), {{"e", e}, {"c", cheque}});
    Executar(con_, QStringLiteral("DELETE FROM YSTCHEQUE WHERE CODIGOESCRIT = :e AND CODIGOCHEQUE = :c"), {{"e", e}, {"c", cheque}});
}

int TChequeRepBanco::ProximoLote() { return int(ProximoGerador(con_, QStringLiteral("G_LOTECHEQUE"))); }

void TChequeRepBanco::InserirLote(int e, int lote, int cheque) {
    Executar(con_,
             QStringLiteral("INSERT INTO LOTECHEQUE (CodigoEscrit, CODIGOLOTE, CODIGOCHEQUE ) VALUES (:CodigoEscrit, :CODIGOLOTE, "
                            ":CODIGOCHEQUE) "),
             {{"CodigoEscrit", e}, {"CODIGOLOTE", lote}, {"CODIGOCHEQUE", cheque}});
}

// Takes in `inicial` itself and does not filter by situation, so the caller sees each cheque's
// situation and decides.
std::vector<TChequeRepBanco::TChequeConta> TChequeRepBanco::ChequesDaConta(int e, int conta, int inicial) {
    std::vector<TChequeConta> r;
    auto q = Consultar(con_,
                       QStringLiteral("SELECT CODIGOCHEQUE, NUMEROCHEQUE, SITUACAO FROM YSTCHEQUE WHERE CODIGOESCRIT = :e AND "
                                      "CODIGOPESSOAFIN = :e AND CODIGOCONTABANC = :cb AND NUMEROCHEQUE >= :n ORDER BY NUMEROCHEQUE"),
                       {{"e", e}, {"cb", conta}, {"n", inicial}});
    for (; !q->Eof(); q->Next())
        r.push_back({q->FieldByName(QStringLiteral("CODIGOCHEQUE")).AsInteger(), q->FieldByName(QStringLiteral("NUMEROCHEQUE")).AsInteger(),
                     q->FieldByName(QStringLiteral("SITUACAO")).AsInteger()});
    return r;
}

// Setting situation 0 also takes the cheque out of situation 5, so NumeroEmUso counts its number
// again. The new number is not checked here.
void TChequeRepBanco::Renumerar(int e, int cheque, int numero) {
    Executar(con_,
             QStringLiteral("UPDATE YSTCHEQUE SET NUMEROCHEQUE = :n, SITUACAO = 0 WHERE CODIGOESCRIT = :e AND CODIGOPESSOAFIN = :e AND "
                            "CODIGOCHEQUE = :c"),
             {{"e", e}, {"c", cheque}, {"n", numero}});
}
