#pragma once
// The gates of the financial integration: the checks every module runs before it asks the
// posting object to post or revert. Each raises kiv::Erro with its own message when it refuses
// (the messages are listed in docs/receipts.md, "Posting gates") and returns quietly otherwise.
//
// A company posts to the financial module once its integration start date
// (YSTCFGFINANCEIRO.DATAINICIOUTILYST) is set: from then on its rental configuration
// (YSTCFGLOCACAO) must exist. A company without a start date does not integrate, and the
// gates let its operations go on (nothing of them will be posted).
//
// Every function works on the connection it is given.
#include "TnDMConexao.h"

// The financial module is configured for integration: every company whose start date is set
// has its rental configuration, and the accounts of that configuration are accounts of the
// company's chart. With a company (> 0), only that company is checked.
void ValidarIntegracaoDepoisConfigurar(int codigoEscrit, kiv::db::TnDMConexao& con);

// Before a run that may post with a bank account. (0, 0): the general configuration only
// (ValidarIntegracaoDepoisConfigurar). A company: it exists and its configuration is complete.
// A bank account (> 0): it is a registered account of the company (PESSOACONTABANC of the
// company's person, whose code is the company's), it is active (ATIVO not '0') and, when the
// company integrates, it has its ledger account (YSTCONTA with that bank account and company).
void ValidarIntegracaoExecutar(int codigoEscrit, int codigoContaBanc, kiv::db::TnDMConexao& con);

// The account exists in the chart of accounts and is analytic (TIPOCONTA 2): it accepts postings.
void ValidarContaAnalitica(int codigoConta, kiv::db::TnDMConexao& con);

// The account belongs to the company's chart of accounts: YSTCONTA.CODIGOESCRIT is the company
// or NULL (the chart shared by every company), and an account of a bank account
// (CODIGOPESSOACONTA set) is an account of the company's own bank account.
void ValidarContaPlanoEspec(int codigoEscrit, int codigoConta, kiv::db::TnDMConexao& con);

// The gate of the sales postings (commission and instalment settlements of the sales module).
// The financial integration must be configured (ValidarIntegracaoDepoisConfigurar of the
// company; 0: of every company) and, for a company that integrates, its receipt accounts of
// YSTCFGLOCACAO (interest, fine, discount, fee: the sales postings use them too) must be
// analytic accounts of its chart. Refuses with kiv::Erro; answers whether the company posts at
// all (its start date is set; with 0: whether any company does), which the caller may ignore:
// the sales posting itself leaves out settlements dated before the start date.
bool ValidarPodeIntegrarFinanceiro(int codigoEscrit, kiv::db::TnDMConexao& con);
