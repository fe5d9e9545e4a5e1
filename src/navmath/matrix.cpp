// Dense matrix and vector routines over plain row-major arrays of doubles.
// SPDX-License-Identifier: MIT
#include "navmath/matrix.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace pelmor {
namespace {

constexpr std::size_t MINOR_BUFFER_SIZE = 100;
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// Element counts of the row routines are formed in size_t; a count that does not fit is treated
// like a failed allocation.
bool blockBytes(std::size_t rows, std::size_t cols, std::size_t elementSize, std::size_t* bytes)
{
    if (cols != 0 && rows > std::numeric_limits<std::size_t>::max() / cols) {
        return false;
    }
    const std::size_t n = rows * cols;
    if (elementSize != 0 && n > std::numeric_limits<std::size_t>::max() / elementSize) {
        return false;
    }
    *bytes = n * elementSize;
    return true;
}

// calloc(0) may legally return null; a block of at least one byte keeps "null" meaning failure.
void* zeroBlock(std::size_t bytes)
{
    return std::calloc(bytes == 0 ? 1 : bytes, 1);
}

std::int32_t insertRowsBytes(void** matrix,
                             const void* newRows,
                             std::uint32_t rows,
                             std::uint32_t cols,
                             std::uint32_t count,
                             std::int32_t where,
                             std::uint32_t elementSize)
{
    if (where > 0 && static_cast<std::uint32_t>(where) > rows) {
        return 1;
    }
    std::size_t totalBytes = 0;
    if (!blockBytes(static_cast<std::size_t>(rows) + count, cols, elementSize, &totalBytes)) {
        return 1;
    }
    auto* block = static_cast<unsigned char*>(zeroBlock(totalBytes));
    if (block == nullptr) {
        return 1;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(cols) * elementSize;
    const std::size_t before = where < 0 ? rows : static_cast<std::size_t>(where);
    const auto* old = static_cast<const unsigned char*>(*matrix);
    if (before > 0) {
        std::memcpy(block, old, before * rowBytes);
    }
    // Null new rows leave the zero rows of the fresh block in their place.
    if (newRows != nullptr && count > 0) {
        std::memcpy(block + before * rowBytes, newRows, count * rowBytes);
    }
    if (rows > before) {
        std::memcpy(block + (before + count) * rowBytes, old + before * rowBytes,
                    (rows - before) * rowBytes);
    }
    std::free(*matrix);
    *matrix = block;
    return 0;
}

std::int32_t deleteRowsBytes(void** matrix,
                             std::uint32_t rows,
                             std::uint32_t cols,
                             std::uint32_t count,
                             std::int32_t where,
                             std::uint32_t elementSize)
{
    if (count > rows) {
        return 1;
    }
    const std::size_t first = where < 0 ? rows - count : static_cast<std::size_t>(where);
    if (first + count > rows) {
        return 1;
    }
    std::size_t totalBytes = 0;
    if (!blockBytes(rows - count, cols, elementSize, &totalBytes)) {
        return 1;
    }
    auto* block = static_cast<unsigned char*>(zeroBlock(totalBytes));
    if (block == nullptr) {
        return 1;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(cols) * elementSize;
    const auto* old = static_cast<const unsigned char*>(*matrix);
    if (first > 0) {
        std::memcpy(block, old, first * rowBytes);
    }
    const std::size_t after = rows - first - count;
    if (after > 0) {
        std::memcpy(block + first * rowBytes, old + (first + count) * rowBytes, after * rowBytes);
    }
    std::free(*matrix);
    *matrix = block;
    return 0;
}

void fillNaN(double* m, std::uint32_t n)
{
    const std::size_t total = static_cast<std::size_t>(n) * n;
    for (std::size_t k = 0; k < total; ++k) {
        m[k] = NOT_A_NUMBER;
    }
}

// +|x| when f > 0, -|x| otherwise.
double signOf(double x, double f)
{
    return f > 0.0 ? std::fabs(x) : -std::fabs(x);
}

// Rotates columns p and q of the rows x cols matrix m by (c, s).
void rotateColumns(double* m,
                   std::int32_t rows,
                   std::int32_t cols,
                   std::int32_t p,
                   std::int32_t q,
                   double c,
                   double s)
{
    for (std::int32_t r = 0; r < rows; ++r) {
        const double y = m[r * cols + p];
        const double z = m[r * cols + q];
        m[r * cols + p] = y * c + z * s;
        m[r * cols + q] = z * c - y * s;
    }
}

// c (m x p) := a (m x n) b (n x p), each sum in index order and in the element type.
template <typename T>
void multiplyInto(const T* a, const T* b, T* c, std::uint32_t m, std::uint32_t n, std::uint32_t p)
{
    for (std::uint32_t i = 0; i < m; ++i) {
        for (std::uint32_t j = 0; j < p; ++j) {
            T& out = c[i * p + j];
            out = T{0};
            for (std::uint32_t k = 0; k < n; ++k) {
                out = a[i * n + k] * b[k * p + j] + out;
            }
        }
    }
}

// Distinct values of v (n of them) in order of first appearance, written to out, or to a
// scratch block when out is null (counted only, when that block cannot be had).
template <typename T>
std::uint32_t distinctValues(const T* v, T* out, std::uint32_t n)
{
    if (n == 0) {
        return 0;
    }
    T* found = out;
    if (found == nullptr) {
        found = static_cast<T*>(std::calloc(n, sizeof(T)));
    }
    // The scan starts at the second element: comparing v[0] with itself changes nothing, except
    // that a NaN there would be stored twice and could overrun out.
    std::uint32_t count = 1;
    if (found == nullptr) {
        // No room for the values: the values found so far are exactly the distinct earlier
        // elements, so comparing with those gives the same count.
        for (std::uint32_t i = 1; i < n; ++i) {
            bool seen = false;
            for (std::uint32_t j = 0; j < i && !seen; ++j) {
                seen = v[j] == v[i];
            }
            count += seen ? 0 : 1;
        }
        return count;
    }
    found[0] = v[0];
    for (std::uint32_t i = 1; i < n; ++i) {
        bool seen = false;
        for (std::uint32_t j = 0; j < count && !seen; ++j) {
            seen = found[j] == v[i];
        }
        if (!seen) {
            found[count++] = v[i];
        }
    }
    if (out == nullptr) {
        std::free(found);
    }
    return count;
}

}  // namespace

void transposeMatrix(const double* src, double* dst, std::uint32_t rows, std::uint32_t cols)
{
    for (std::uint32_t i = 0; i < rows; ++i) {
        for (std::uint32_t j = 0; j < cols; ++j) {
            dst[j * rows + i] = src[i * cols + j];
        }
    }
}

void addMatrix(const double* a, const double* b, double* c, std::uint32_t rows, std::uint32_t cols)
{
    const std::size_t total = static_cast<std::size_t>(rows) * cols;
    for (std::size_t k = 0; k < total; ++k) {
        c[k] = a[k] + b[k];
    }
}

void subtractMatrix(
    const double* a, const double* b, double* c, std::uint32_t rows, std::uint32_t cols)
{
    const std::size_t total = static_cast<std::size_t>(rows) * cols;
    for (std::size_t k = 0; k < total; ++k) {
        c[k] = a[k] - b[k];
    }
}

void multiplyMatrix(
    const double* a, const double* b, double* c, std::uint32_t m, std::uint32_t n, std::uint32_t p)
{
    multiplyInto(a, b, c, m, n, p);
}

std::int32_t multiplyMatrixInt16(const double* a,
                                 const std::int16_t* b,
                                 double* c,
                                 std::int32_t m,
                                 std::int32_t n,
                                 std::int32_t p)
{
    for (std::int32_t i = 0; i < m; ++i) {
        for (std::int32_t j = 0; j < p; ++j) {
            double& out = c[i * p + j];
            out = 0.0;
            for (std::int32_t k = 0; k < n; ++k) {
                out = a[i * n + k] * static_cast<double>(b[k * p + j]) + out;
            }
        }
    }
    return 0;
}

void multiplyMatrixFloat(
    const float* a, const float* b, float* c, std::uint32_t m, std::uint32_t n, std::uint32_t p)
{
    multiplyInto(a, b, c, m, n, p);
}

void multiplyTransposedMatrix(
    const double* a, const double* b, double* c, std::uint32_t n, std::uint32_t m, std::uint32_t p)
{
    for (std::uint32_t i = 0; i < m; ++i) {
        for (std::uint32_t j = 0; j < p; ++j) {
            double& out = c[i * p + j];
            out = 0.0;
            for (std::uint32_t k = 0; k < n; ++k) {
                out = a[k * m + i] * b[k * p + j] + out;
            }
        }
    }
}

void gramMatrix(const double* a, double* c, std::uint32_t rows, std::uint32_t cols)
{
    for (std::uint32_t i = 0; i < cols; ++i) {
        for (std::uint32_t j = 0; j < cols; ++j) {
            double& out = c[i * cols + j];
            out = 0.0;
            for (std::uint32_t k = 0; k < rows; ++k) {
                out = a[k * cols + i] * a[k * cols + j] + out;
            }
        }
    }
}

double determinant(const double* a, std::uint32_t n)
{
    if (n <= 1) {
        return a[0];
    }
    if (n > MATRIX_MAX_DETERMINANT_ORDER) {
        return NOT_A_NUMBER;
    }
    double sum = 0.0;
    double sign = 1.0;
    for (std::uint32_t j = 0; j < n; ++j) {
        sum = minorDeterminant(a, 0, j, n) * a[j] * sign + sum;
        sign = -sign;
    }
    return sum;
}

double minorDeterminant(const double* a, std::uint32_t row, std::uint32_t col, std::uint32_t n)
{
    // The fixed buffer bounds the order; a row or column outside the matrix would overrun it.
    if (n == 0 || n > MATRIX_MAX_DETERMINANT_ORDER || row >= n || col >= n) {
        return NOT_A_NUMBER;
    }
    if (n == 1) {
        return 1.0;  // the empty minor, so that a 1 x 1 inverse is 1 / a
    }
    double buffer[MINOR_BUFFER_SIZE];
    std::size_t k = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (i == row) {
            continue;
        }
        for (std::uint32_t j = 0; j < n; ++j) {
            if (j != col) {
                buffer[k++] = a[i * n + j];
            }
        }
    }
    return determinant(buffer, n - 1);
}

void invertMatrix(const double* a, double* inv, std::uint32_t n)
{
    if (n == 0) {
        return;
    }
    if (n > MATRIX_MAX_DETERMINANT_ORDER) {
        fillNaN(inv, n);
        return;
    }
    const double d = 1.0 / determinant(a, n);
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = 0; j < n; ++j) {
            inv[i * n + j] =
                minorDeterminant(a, j, i, n) * (cofactorSign(static_cast<std::int16_t>(i + j)) * d);
        }
    }
}

void invertSymmetricMatrix(const double* a, double* inv, std::uint32_t n)
{
    if (n == 0) {
        return;
    }
    if (n > MATRIX_MAX_DETERMINANT_ORDER) {
        fillNaN(inv, n);
        return;
    }
    const double d = 1.0 / determinant(a, n);
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t r = i; r < n; ++r) {
            inv[r * n + i] =
                minorDeterminant(a, r, i, n) * (cofactorSign(static_cast<std::int16_t>(i + r)) * d);
        }
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t r = i + 1; r < n; ++r) {
            inv[i * n + r] = inv[r * n + i];
        }
    }
}

double dotProduct(const double* a, const double* b, std::uint32_t n)
{
    double sum = 0.0;
    for (std::uint32_t i = 0; i < n; ++i) {
        sum += a[i] * b[i];
    }
    return sum;
}

std::int16_t cofactorSign(std::int16_t k)
{
    return (k % 2 != 0) ? static_cast<std::int16_t>(-1) : static_cast<std::int16_t>(1);
}

double vectorNorm(const double* v, std::uint32_t n)
{
    double sum = 0.0;
    for (std::uint32_t i = 0; i < n; ++i) {
        sum += v[i] * v[i];
    }
    return std::sqrt(sum);
}

void scaleAdd(const double* x, double s, const double* y, double* out, std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i) {
        out[i] = s * y[i] + x[i];
    }
}

void rungeKutta4Step(
    std::int16_t n, double t, double h, DerivativeFunction f, const double* x, double* xout)
{
    if (n < 0 || n > MATRIX_MAX_RK4_STATE) {
        return;
    }
    double s[MATRIX_MAX_RK4_STATE] = {};
    double k[MATRIX_MAX_RK4_STATE] = {};
    double acc[MATRIX_MAX_RK4_STATE] = {};
    const auto size = static_cast<std::uint32_t>(n);

    f(t, x, k);
    scaleAdd(x, h / 6.0, k, acc, size);
    scaleAdd(x, h / 2.0, k, s, size);

    f(t + h / 2, s, k);
    scaleAdd(acc, h / 3.0, k, acc, size);
    scaleAdd(x, h / 2.0, k, s, size);

    f(t + h / 2, s, k);
    scaleAdd(acc, h / 3.0, k, acc, size);
    scaleAdd(x, h, k, s, size);

    f(t + h, s, k);
    scaleAdd(acc, h / 6.0, k, acc, size);

    for (std::uint32_t i = 0; i < size; ++i) {
        xout[i] = acc[i];
    }
}

double pythag(double a, double b)
{
    const double absA = std::fabs(a);
    const double absB = std::fabs(b);
    if (absA > absB) {
        const double r = absB / absA;
        return absA * std::sqrt(r * r + 1.0);
    }
    if (absB == 0.0) {
        return 0.0;
    }
    const double r = absA / absB;
    return absB * std::sqrt(r * r + 1.0);
}

std::int32_t planeRotationMatrix(
    std::int32_t i, std::int32_t j, std::int32_t n, double angle, double** rows)
{
    if (i < 0 || j < 0 || i >= n || j >= n) {
        return 1;
    }
    for (std::int32_t r = 0; r < n; ++r) {
        for (std::int32_t c = 0; c < n; ++c) {
            rows[r][c] = r == c ? 1.0 : 0.0;
        }
    }
    rows[i][j] = -std::sin(angle);
    rows[j][i] = std::sin(angle);
    rows[j][j] = std::cos(angle);
    rows[i][i] = rows[j][j];
    return 0;
}

std::int32_t singularValueDecomposition(
    const double* a, std::int32_t m, std::int32_t n, double* w, double* v, double* u)
{
    if (m <= 0 || n <= 0) {
        return 0;
    }
    std::memcpy(u, a, static_cast<std::size_t>(m) * static_cast<std::size_t>(n) * sizeof(double));
    if (m < n) {
        return 0;
    }
    auto* e = static_cast<double*>(std::calloc(static_cast<std::size_t>(n), sizeof(double)));
    if (e == nullptr) {
        return 1;
    }
    for (std::int32_t k = 0; k < m * n; ++k) {
        w[k] = 0.0;
    }
    auto U = [u, n](std::int32_t r, std::int32_t c) -> double& {
        return u[r * n + c];
    };
    auto V = [v, n](std::int32_t r, std::int32_t c) -> double& {
        return v[r * n + c];
    };
    auto W = [w, n](std::int32_t i) -> double& {
        return w[i * n + i];
    };

    double g = 0.0;
    double scale = 0.0;
    double anorm = 0.0;
    double s = 0.0;
    double f = 0.0;
    double h = 0.0;
    std::int32_t l = 0;

    // Householder reduction to bidiagonal form.
    for (std::int32_t i = 0; i < n; ++i) {
        l = i + 1;
        e[i] = scale * g;
        g = s = scale = 0.0;
        for (std::int32_t k = i; k < m; ++k) {
            scale += std::fabs(U(k, i));
        }
        if (scale != 0.0) {
            for (std::int32_t k = i; k < m; ++k) {
                U(k, i) /= scale;
                s += U(k, i) * U(k, i);
            }
            f = U(i, i);
            g = -signOf(std::sqrt(s), f);
            h = f * g - s;
            U(i, i) = f - g;
            for (std::int32_t j = l; j < n; ++j) {
                s = 0.0;
                for (std::int32_t k = i; k < m; ++k) {
                    s += U(k, i) * U(k, j);
                }
                f = s / h;
                for (std::int32_t k = i; k < m; ++k) {
                    U(k, j) += f * U(k, i);
                }
            }
            for (std::int32_t k = i; k < m; ++k) {
                U(k, i) = scale * U(k, i);
            }
        }
        W(i) = scale * g;
        g = s = scale = 0.0;
        if (i != n - 1) {
            for (std::int32_t k = l; k < n; ++k) {
                scale += std::fabs(U(i, k));
            }
            if (scale != 0.0) {
                for (std::int32_t k = l; k < n; ++k) {
                    U(i, k) /= scale;
                    s += U(i, k) * U(i, k);
                }
                f = U(i, l);
                g = -signOf(std::sqrt(s), f);
                h = f * g - s;
                U(i, l) = f - g;
                for (std::int32_t k = l; k < n; ++k) {
                    e[k] = U(i, k) / h;
                }
                for (std::int32_t j = l; j < m; ++j) {
                    s = 0.0;
                    for (std::int32_t k = l; k < n; ++k) {
                        s += U(j, k) * U(i, k);
                    }
                    for (std::int32_t k = l; k < n; ++k) {
                        U(j, k) += s * e[k];
                    }
                }
                for (std::int32_t k = l; k < n; ++k) {
                    U(i, k) = scale * U(i, k);
                }
            }
        }
        const double size = std::fabs(W(i)) + std::fabs(e[i]);
        anorm = anorm > size ? anorm : size;
    }

    // Accumulation of the right-hand transformations.
    for (std::int32_t i = n - 1; i >= 0; --i) {
        if (i < n - 1) {
            if (g != 0.0) {
                for (std::int32_t j = l; j < n; ++j) {
                    V(j, i) = (U(i, j) / U(i, l)) / g;
                }
                for (std::int32_t j = l; j < n; ++j) {
                    s = 0.0;
                    for (std::int32_t k = l; k < n; ++k) {
                        s += U(i, k) * V(k, j);
                    }
                    for (std::int32_t k = l; k < n; ++k) {
                        V(k, j) += s * V(k, i);
                    }
                }
            }
            for (std::int32_t j = l; j < n; ++j) {
                V(i, j) = V(j, i) = 0.0;
            }
        }
        V(i, i) = 1.0;
        g = e[i];
        l = i;
    }

    // Accumulation of the left-hand transformations.
    for (std::int32_t i = (m < n ? m : n) - 1; i >= 0; --i) {
        l = i + 1;
        g = W(i);
        for (std::int32_t j = l; j < n; ++j) {
            U(i, j) = 0.0;
        }
        if (g != 0.0) {
            g = 1.0 / g;
            for (std::int32_t j = l; j < n; ++j) {
                s = 0.0;
                for (std::int32_t k = l; k < m; ++k) {
                    s += U(k, i) * U(k, j);
                }
                f = s * g / U(i, i);
                for (std::int32_t k = i; k < m; ++k) {
                    U(k, j) += f * U(k, i);
                }
            }
            for (std::int32_t j = i; j < m; ++j) {
                U(j, i) = g * U(j, i);
            }
        } else {
            for (std::int32_t j = i; j < m; ++j) {
                U(j, i) = 0.0;
            }
        }
        U(i, i) = U(i, i) + 1.0;
    }

    // Diagonalisation of the bidiagonal form by implicit-shift QR.
    for (std::int32_t k = n - 1; k >= 0; --k) {
        for (std::int32_t iteration = 1; iteration <= 30; ++iteration) {
            bool cancel = true;
            std::int32_t nm = 0;
            for (l = k; l >= 0; --l) {
                nm = l - 1;
                // e[0] is always 0; ending at l = 0 also keeps a NaN anorm from reading W(-1).
                if (l == 0 || std::fabs(anorm + e[l]) == anorm) {
                    cancel = false;
                    break;
                }
                if (std::fabs(anorm + W(nm)) == anorm) {
                    break;
                }
            }
            if (cancel) {
                double c = 0.0;
                s = 1.0;
                for (std::int32_t i = l; i <= k; ++i) {
                    f = s * e[i];
                    e[i] = c * e[i];
                    if (std::fabs(f) + anorm == anorm) {
                        break;
                    }
                    g = W(i);
                    h = pythag(f, g);
                    W(i) = h;
                    h = 1.0 / h;
                    c = g * h;
                    s = -f * h;
                    rotateColumns(u, m, n, nm, i, c, s);
                }
            }
            double z = W(k);
            if (l == k) {
                if (z < 0.0) {
                    W(k) = -z;
                    for (std::int32_t r = 0; r < n; ++r) {
                        V(r, k) = -V(r, k);
                    }
                }
                break;
            }
            double x = W(l);
            nm = k - 1;
            double y = W(nm);
            g = e[nm];
            h = e[k];
            f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = pythag(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + signOf(g, f))) - h)) / x;
            double c = 1.0;
            s = 1.0;
            for (std::int32_t j = l; j <= nm; ++j) {
                const std::int32_t i = j + 1;
                g = e[i];
                y = W(i);
                h = s * g;
                g = c * g;
                z = pythag(f, h);
                e[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y = y * c;
                rotateColumns(v, n, n, j, i, c, s);
                z = pythag(f, h);
                W(j) = z;
                if (z != 0.0) {
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                rotateColumns(u, m, n, j, i, c, s);
            }
            e[l] = 0.0;
            e[k] = f;
            W(k) = x;
        }
    }
    std::free(e);
    return 0;
}

std::int32_t insertRows(double** matrix,
                        const double* newRows,
                        std::uint32_t rows,
                        std::uint32_t cols,
                        std::uint32_t count,
                        std::int32_t where)
{
    void* block = *matrix;
    const std::int32_t result =
        insertRowsBytes(&block, newRows, rows, cols, count, where, sizeof(double));
    *matrix = static_cast<double*>(block);
    return result;
}

std::int32_t insertRowsSized(void** matrix,
                             const void* newRows,
                             std::uint32_t rows,
                             std::uint32_t cols,
                             std::uint32_t count,
                             std::int32_t where,
                             std::uint32_t elementSize)
{
    return insertRowsBytes(matrix, newRows, rows, cols, count, where, elementSize);
}

std::int32_t deleteRows(double** matrix,
                        std::uint32_t rows,
                        std::uint32_t cols,
                        std::uint32_t count,
                        std::int32_t where)
{
    void* block = *matrix;
    const std::int32_t result = deleteRowsBytes(&block, rows, cols, count, where, sizeof(double));
    *matrix = static_cast<double*>(block);
    return result;
}

std::int32_t deleteRowsSized(void** matrix,
                             std::uint32_t rows,
                             std::uint32_t cols,
                             std::uint32_t count,
                             std::int32_t where,
                             std::uint32_t elementSize)
{
    return deleteRowsBytes(matrix, rows, cols, count, where, elementSize);
}

double* newZeroMatrix(std::uint32_t rows, std::uint32_t cols)
{
    std::size_t bytes = 0;
    if (!blockBytes(rows, cols, sizeof(double), &bytes)) {
        return nullptr;
    }
    return static_cast<double*>(zeroBlock(bytes));
}

std::int32_t setDifference(const double* a,
                           const double* b,
                           double* out,
                           std::int32_t na,
                           std::int32_t nb,
                           std::uint32_t* count)
{
    std::uint32_t found = 0;
    for (std::int32_t i = 0; i < na; ++i) {
        bool present = false;
        for (std::int32_t j = 0; j < nb && !present; ++j) {
            present = a[i] == b[j];
        }
        if (!present) {
            out[found++] = a[i];
        }
    }
    *count = found;
    return 0;
}

std::int32_t selectColumns(const void* src,
                           const std::uint32_t* indices,
                           void* dst,
                           std::int32_t nSel,
                           std::int32_t rows,
                           std::uint32_t srcCols,
                           std::uint32_t elementSize)
{
    for (std::int32_t k = 0; k < nSel; ++k) {
        if (indices[k] >= srcCols) {
            return 1;
        }
    }
    const auto* from = static_cast<const unsigned char*>(src);
    auto* to = static_cast<unsigned char*>(dst);
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t k = 0; k < nSel; ++k) {
            const std::size_t srcIndex = static_cast<std::size_t>(r) * srcCols + indices[k];
            const std::size_t dstIndex =
                static_cast<std::size_t>(r) * static_cast<std::size_t>(nSel) + k;
            std::memcpy(to + dstIndex * elementSize, from + srcIndex * elementSize, elementSize);
        }
    }
    return 0;
}

std::int32_t selectRows(const void* src,
                        const std::uint32_t* indices,
                        void* dst,
                        std::int32_t nSel,
                        std::int32_t srcRows,
                        std::uint32_t cols,
                        std::uint32_t elementSize)
{
    for (std::int32_t k = 0; k < nSel; ++k) {
        if (srcRows < 0 || indices[k] >= static_cast<std::uint32_t>(srcRows)) {
            return 1;
        }
    }
    const std::size_t rowBytes = static_cast<std::size_t>(cols) * elementSize;
    const auto* from = static_cast<const unsigned char*>(src);
    auto* to = static_cast<unsigned char*>(dst);
    for (std::int32_t k = 0; k < nSel; ++k) {
        std::memcpy(to + static_cast<std::size_t>(k) * rowBytes,
                    from + static_cast<std::size_t>(indices[k]) * rowBytes, rowBytes);
    }
    return 0;
}

std::int32_t setColumn(
    double* m, const double* v, std::int32_t col, std::int32_t rows, std::int32_t cols)
{
    if (col < 0 || col >= cols) {
        return 1;
    }
    for (std::int32_t r = 0; r < rows; ++r) {
        m[r * cols + col] = v[r];
    }
    return 0;
}

std::uint32_t uniqueValues(const double* v, double* out, std::int32_t n)
{
    if (n <= 0) {
        return 0;
    }
    return distinctValues(v, out, static_cast<std::uint32_t>(n));
}

std::uint32_t uniqueShortValues(const std::int16_t* v, std::int16_t* out, std::uint32_t n)
{
    return distinctValues(v, out, n);
}

std::int32_t congruenceTransposeLeft(
    const double* a, const double* b, double* c, std::uint32_t n, std::uint32_t m)
{
    double* t = newZeroMatrix(m, n);
    if (t == nullptr) {
        return 1;
    }
    multiplyTransposedMatrix(a, b, t, n, m, n);
    multiplyMatrix(t, a, c, m, n, m);
    std::free(t);
    return 0;
}

std::int32_t congruenceTransposeRight(
    const double* a, const double* b, double* c, std::uint32_t n, std::uint32_t m)
{
    double* t1 = newZeroMatrix(n, m);
    double* t2 = newZeroMatrix(m, n);
    if (t1 == nullptr || t2 == nullptr) {
        std::free(t1);
        std::free(t2);
        return 1;
    }
    multiplyMatrix(a, b, t1, n, m, m);
    transposeMatrix(a, t2, n, m);
    multiplyMatrix(t1, t2, c, n, m, n);
    std::free(t1);
    std::free(t2);
    return 0;
}

}  // namespace pelmor
