#pragma once
// The cheque register of owner payouts on the database: YSTCHEQUE, its title links
// (TITULOSCHEQUE), the payouts several cheques make together (CODIGOCHEQUEREPASSE) and the
// payout batches (LOTECHEQUE). Every operation works on the connection it is given and
// inside the caller's transaction.
#include "TnDMConexao.h"

#include <QDate>
#include <QString>
#include <vector>

class TCheque;

class TChequeRepBanco {
public:
    explicit TChequeRepBanco(kiv::db::TnDMConexao& con) : con_(con) {}

    // The next cheque code (generator G_YSTCHEQUE).
    int ProximoCodigoCheque();
    // Whether a standing cheque of the company's account already carries the number (cheques
    // in the middle of a renumbering, situation 5, are left out); `exceto` is not counted.
    bool NumeroEmUso(int codigoEscrit, int codigoContaBanc, int numeroCheque, int exceto = 0);
    // Locks the company's account (its PESSOACONTABANC row) until the caller's transaction
    // ends, so that its cheque numbers can be checked and written by one workstation at a time;
    // another workstation that held it and committed meanwhile is waited for.
    void TravarConta(int codigoEscrit, int codigoContaBanc);
    // Writes the cheque (its code already assigned); `codigoChequeRepasse` names the payout's
    // first cheque (0: none, a cheque of its own).
    void Inserir(const TCheque& cheque, int codigoChequeRepasse);
    void Vincular(int codigoEscrit, int codigoCheque, int codigoTitulo);
    // The standing cheque a title is linked to (0: none).
    int ChequeDoTitulo(int codigoEscrit, int codigoTitulo);
    // The cheque whose code marks the payout's settlements (the cheque itself when it is a
    // payout of its own); 0 when the cheque does not exist.
    int ChaveRepasse(int codigoEscrit, int codigoCheque);
    // Every cheque of the payout the cheque belongs to, by code.
    std::vector<int> ChequesDoRepasse(int codigoEscrit, int codigoCheque);
    // How many titles the cheque pays.
    int TitulosDoCheque(int codigoEscrit, int codigoCheque);
    // Deletes the cheque with its title links.
    void Excluir(int codigoEscrit, int codigoCheque);

    // Payout batches: the next batch number (generator G_LOTECHEQUE) and one row per cheque.
    int ProximoLote();
    void InserirLote(int codigoEscrit, int codigoLote, int codigoCheque);

    // Cheques of the company's account (holder = the company) from a number on, by number.
    struct TChequeConta {
        int codigoCheque = 0;
        int numeroCheque = 0;
        int situacao = 0;
    };
    std::vector<TChequeConta> ChequesDaConta(int codigoEscrit, int codigoContaBanc, int numeroInicial);
    // Gives a cheque its new number, situation 0 (renumbered).
    void Renumerar(int codigoEscrit, int codigoCheque, int numeroCheque);

private:
    kiv::db::TnDMConexao& con_;
};
