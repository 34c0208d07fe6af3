// Peças internas da implementação POSIX de Arquivos.h (só src/platform usa).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/Arquivos.h"

namespace plataforma::posix {

// O descritor guardado no identificador opaco de um arquivo aberto.
inline int Fd(IdentificadorNativo id) {
    return static_cast<int>(id);
}

// errno -> código Windows. ENOENT vira 2; use ErroNoCaminho quando o caminho é
// conhecido, para responder 3 quando falta a pasta-mãe.
uint32_t ErroDoErrno(int e);
// Como ErroDoErrno, mas ENOENT responde 2 (falta o item) ou 3 (falta a pasta-mãe).
uint32_t ErroNoCaminho(int e, const std::string& nativo);

// Traduz o caminho e lê o item (lstat; stat quando segueLinks). Responde o
// código Windows da falha: a da tradução, ou 2/3 e os demais do errno.
uint32_t NativoEStat(const WideString& caminho, std::string& nativo, struct stat& st,
                     bool segueLinks = false);

// FILETIME <-> timespec, com a precisão inteira de 100 ns.
FileTime FileTimeDe(const struct timespec& ts);
struct timespec TimespecDe(FileTime ft);

// Somente leitura = nenhum bit de escrita.
inline bool SemEscrita(mode_t modo) {
    return (modo & 0222) == 0;
}

// Atributos Windows de um item (lstat já feito): bits de escrita, tipo e o
// atributo estendido user.DOSATTRIB; um link simbólico é um ponto de reparse.
uint32_t AtributosDe(const std::string& nativo, const struct stat& st);

// O atributo estendido dos atributos Windows que o modo não diz.
inline constexpr const char* kXattrDosAttrib = "user.DOSATTRIB";

// Valor guardado em user.DOSATTRIB; false quando não há ou não se lê.
bool LeDosAttrib(const std::string& nativo, uint32_t& valor);
// Grava user.DOSATTRIB; um sistema de arquivos sem atributos estendidos ignora.
void GravaDosAttrib(const std::string& nativo, uint32_t valor);

}  // namespace plataforma::posix
