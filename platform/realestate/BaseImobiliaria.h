#pragma once
// The real-estate base package functions the editing modules call: person groups
// and the audit log of a saved row.
#include "TnDMConexao.h"

#include <QStringList>
#include <QVariantMap>

// Groups of persons (PESSOAGRUPO.TIPOGRUPOPESSOA).
enum class TTipoGrupoPessoa : int { Adquirente = 0, Proprietario = 1, Inquilino = 2, Fiador = 10, Loterica = 12, ContaVendas = 14 };

// Puts the person into the group (LCTOSYS "1"); nothing when it already belongs to it.
// Refuses a person that is not registered. Writes inside the caller's transaction when one is open.
void SetGrupoPessoa(int codigoPessoa, TTipoGrupoPessoa grupo, kiv::db::TnDMConexao& con);

// The audit step of a row about to be posted: sets CODIGOUSUARIO (the connection's user)
// and DATAHORAALTER (now) in the row when it has those fields, and records the save in
// LOGALTERACAO (table, the key fields' values joined by ";", I insert / A change, user and time).
void GravarLog(const QString& tabela, QVariantMap& registro, const QStringList& camposChave, bool inclusao, kiv::db::TnDMConexao& con);
