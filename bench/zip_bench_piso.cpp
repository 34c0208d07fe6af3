// O piso da restauração de um membro: inflate e CRC-32, sem gravar nada.
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>

#include "zip_bench.h"

namespace benchzip {

namespace {

double CpuDaThread() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

Medida Piso(const fs::path& zip, const gera::MapaEntradaZip& membro, size_t tamanhoBuffer) {
    const int fd = open(zip.c_str(), O_RDONLY);
    if (fd < 0) {
        throw std::runtime_error("piso: não abriu " + zip.string());
    }
    std::vector<uint8_t> entrada(tamanhoBuffer), saida(tamanhoBuffer);
    z_stream z{};
    inflateInit2(&z, -15);
    uLong crc = crc32(0, nullptr, 0);
    uint64_t posicao = membro.dados;
    uint64_t falta = membro.tamanhoCompactado;
    int codigo = Z_OK;
    const auto inicio = std::chrono::steady_clock::now();
    const double cpuInicio = CpuDaThread();
    while (codigo == Z_OK) {
        if (z.avail_in == 0 && falta > 0) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(entrada.size(), falta));
            const ssize_t lidos = pread(fd, entrada.data(), n, static_cast<off_t>(posicao));
            if (lidos <= 0) {
                break;
            }
            posicao += static_cast<uint64_t>(lidos);
            falta -= static_cast<uint64_t>(lidos);
            z.next_in = entrada.data();
            z.avail_in = static_cast<uInt>(lidos);
        }
        z.next_out = saida.data();
        z.avail_out = static_cast<uInt>(saida.size());
        codigo = inflate(&z, Z_NO_FLUSH);
        crc = crc32_z(crc, saida.data(), saida.size() - z.avail_out);
    }
    Medida m;
    m.segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    m.cpu = CpuDaThread() - cpuInicio;
    inflateEnd(&z);
    close(fd);
    if (codigo != Z_STREAM_END || static_cast<uint32_t>(crc) != membro.crc) {
        throw std::runtime_error("piso: fluxo ou CRC diferente do gravado");
    }
    return m;
}

}  // namespace benchzip
