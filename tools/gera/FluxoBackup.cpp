#include "gera/FluxoBackup.h"

#include <memory>

#include "gera/ZipBytes.h"

namespace gera {

FluxoBackup& FluxoBackup::Registro(uint32_t id, uint32_t atributos, WideStringView nome,
                                   const std::vector<uint8_t>& dados) {
    BytesLE b;
    b.U32(id).U32(atributos).U64(dados.size()).U32(static_cast<uint32_t>(nome.size() * 2));
    for (char16_t c : nome) {
        b.U16(c);
    }
    b.Bytes(dados);
    bytes.insert(bytes.end(), b.b.begin(), b.b.end());
    return *this;
}

FluxoBackup& FluxoBackup::RegistroComTamanho(uint32_t id, uint64_t tamanhoDeclarado,
                                             const std::vector<uint8_t>& dados) {
    BytesLE b;
    b.U32(id).U32(0).U64(tamanhoDeclarado).U32(0).Bytes(dados);
    bytes.insert(bytes.end(), b.b.begin(), b.b.end());
    return *this;
}

FluxoBackup& FluxoBackup::Dados(const std::vector<uint8_t>& dados) {
    return Registro(idfluxo::kDados, 0, {}, dados);
}

FluxoBackup& FluxoBackup::Dados(std::string_view texto) {
    return Dados(std::vector<uint8_t>(texto.begin(), texto.end()));
}

FluxoBackup& FluxoBackup::Seguranca(const std::vector<uint8_t>& descritor) {
    return Registro(idfluxo::kSeguranca, 0, {}, descritor);
}

FluxoBackup& FluxoBackup::Alternativo(WideStringView nome, const std::vector<uint8_t>& dados) {
    WideString completo = u":" + WideString(nome) + u":$DATA";
    return Registro(idfluxo::kAlternativo, 0, completo, dados);
}

FluxoBackup& FluxoBackup::Esparso(uint64_t deslocamento, const std::vector<uint8_t>& dados) {
    BytesLE b;
    b.U64(deslocamento).Bytes(dados);
    return Registro(idfluxo::kEsparso, 0, {}, b.b);
}

Conteudo FluxoDeDados(Conteudo dados) {
    BytesLE b;
    b.U32(idfluxo::kDados).U32(0).U64(dados.tamanho).U32(0);
    auto cabecalho = std::make_shared<const std::vector<uint8_t>>(std::move(b.b));
    auto interno = std::make_shared<const Conteudo>(std::move(dados));
    Conteudo c;
    c.tamanho = cabecalho->size() + interno->tamanho;
    c.gera = [cabecalho, interno](uint64_t pos, uint8_t* destino, size_t n) {
        while (n > 0 && pos < cabecalho->size()) {
            *destino++ = (*cabecalho)[pos++];
            --n;
        }
        if (n > 0) {
            interno->gera(pos - cabecalho->size(), destino, n);
        }
    };
    return c;
}

std::vector<uint8_t> DescritorDeSegurancaExemplo() {
    auto sid = [](BytesLE& b, uint8_t autoridade, std::vector<uint32_t> sub) {
        b.U8(1).U8(static_cast<uint8_t>(sub.size()));
        b.U8(0).U8(0).U8(0).U8(0).U8(0).U8(autoridade);
        for (uint32_t s : sub) {
            b.U32(s);
        }
    };
    BytesLE b;
    // Revisão 1, autorrelativo (0x8000) com DACL presente (0x0004).
    b.U8(1).U8(0).U16(0x8004).U32(20).U32(36).U32(0).U32(52);
    sid(b, 5, {32, 544});                   // dono
    sid(b, 5, {32, 544});                   // grupo
    b.U8(2).U8(0).U16(28).U16(1).U16(0);    // ACL: revisão 2, 28 bytes, 1 ACE
    b.U8(0).U8(0).U16(20).U32(0x001F01FF);  // ACE de acesso permitido, controle total
    sid(b, 1, {0});                         // Todos
    return b.b;
}

std::vector<uint8_t> BlocoDeSegurancaExemplo() {
    return FluxoBackup().Seguranca(DescritorDeSegurancaExemplo()).Bytes();
}

}  // namespace gera
