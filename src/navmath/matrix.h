// Dense matrix and vector routines over plain row-major arrays of doubles.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_NAVMATH_MATRIX_H
#define PELMOR_NAVMATH_MATRIX_H

#include <cstdint>

namespace pelmor {

// A matrix of r x c elements is a contiguous row-major array: element (i, j) at index i * c + j.
// Dimensions follow the arrays; every output array is provided by the caller with room for the
// whole result. Outputs must not overlap inputs unless a routine says so. Heap blocks come from
// calloc and are released with free.

/// Largest order of determinant(), minorDeterminant() and the inverses (fixed 100-element minor
/// buffer, (n - 1)^2 <= 100).
constexpr std::uint32_t MATRIX_MAX_DETERMINANT_ORDER = 11;

/// Largest state size of rungeKutta4Step().
constexpr std::int16_t MATRIX_MAX_RK4_STATE = 12;

/// dst (cols x rows) = transpose of src (rows x cols).
void transposeMatrix(const double* src, double* dst, std::uint32_t rows, std::uint32_t cols);

/// c = a + b element by element; c may be a or b.
void addMatrix(const double* a, const double* b, double* c, std::uint32_t rows, std::uint32_t cols);

/// c = a - b element by element; c may be a or b.
void subtractMatrix(
    const double* a, const double* b, double* c, std::uint32_t rows, std::uint32_t cols);

/// c (m x p) = a (m x n) * b (n x p).
void multiplyMatrix(
    const double* a, const double* b, double* c, std::uint32_t m, std::uint32_t n, std::uint32_t p);

/// c (m x p) = a (m x n) * b (n x p) with 16-bit integer b; returns 0.
std::int32_t multiplyMatrixInt16(const double* a,
                                 const std::int16_t* b,
                                 double* c,
                                 std::int32_t m,
                                 std::int32_t n,
                                 std::int32_t p);

/// c (m x p) = a (m x n) * b (n x p) in single precision, each partial sum stored as float.
void multiplyMatrixFloat(
    const float* a, const float* b, float* c, std::uint32_t m, std::uint32_t n, std::uint32_t p);

/// c (m x p) = transpose(a) * b with a of n x m and b of n x p.
void multiplyTransposedMatrix(
    const double* a, const double* b, double* c, std::uint32_t n, std::uint32_t m, std::uint32_t p);

/// c (cols x cols) = transpose(a) * a with a of rows x cols.
void gramMatrix(const double* a, double* c, std::uint32_t rows, std::uint32_t cols);

/// Determinant of the n x n matrix a by cofactor expansion; a[0] when n <= 1. NaN when n is above
/// MATRIX_MAX_DETERMINANT_ORDER.
double determinant(const double* a, std::uint32_t n);

/// Determinant of a (n x n) without the given row and column; 1.0 for n = 1 (the empty minor).
/// NaN when n is 0 or above MATRIX_MAX_DETERMINANT_ORDER, or row or col is not below n.
double minorDeterminant(const double* a, std::uint32_t row, std::uint32_t col, std::uint32_t n);

/// inv = inverse of a (n x n) by the adjugate. A singular a gives non-finite values; an order above
/// MATRIX_MAX_DETERMINANT_ORDER fills inv with NaN.
void invertMatrix(const double* a, double* inv, std::uint32_t n);

/// inv = inverse of the symmetric a (n x n): the lower triangle is computed, the upper mirrored.
/// Limits as invertMatrix().
void invertSymmetricMatrix(const double* a, double* inv, std::uint32_t n);

/// Sum of a[i] * b[i] over n elements.
double dotProduct(const double* a, const double* b, std::uint32_t n);

/// -1 when k is odd (negative odd values included), +1 when even.
std::int16_t cofactorSign(std::int16_t k);

/// Euclidean norm sqrt(sum v[i]^2), without scaling.
double vectorNorm(const double* v, std::uint32_t n);

/// out[i] = s * y[i] + x[i]; out may be x or y.
void scaleAdd(const double* x, double s, const double* y, double* out, std::uint32_t n);

/// Derivative of a state: writes the n derivatives of state at time into derivative.
using DerivativeFunction = void (*)(double time, const double* state, double* derivative);

/// One classical fourth-order Runge-Kutta step of the n-element state x from t to t + h into xout
/// (xout may be x). n from 0 to MATRIX_MAX_RK4_STATE; any other n does nothing (f is not called).
void rungeKutta4Step(
    std::int16_t n, double t, double h, DerivativeFunction f, const double* x, double* xout);

/// sqrt(a^2 + b^2) without destructive overflow or underflow.
double pythag(double a, double b);

/// Writes into the n x n matrix given by its row pointers the identity with a plane rotation by
/// angle [rad] in rows and columns i and j. Returns 0, or 1 (nothing written) when i or j lies
/// outside [0, n).
std::int32_t planeRotationMatrix(
    std::int32_t i, std::int32_t j, std::int32_t n, double angle, double** rows);

/// Singular value decomposition a (m x n) = u * diag(w) * transpose(v) by Golub-Reinsch: u (m x n)
/// left singular vectors, the diagonal of w (m x n, zero elsewhere) the singular values
/// (non-negative, unsorted), v (n x n) the right singular vectors as columns. When m < n only u is
/// written (a copy of a). Returns 0, or 1 when the work vector cannot be allocated (u then holds a
/// copy of a, w and v are untouched).
std::int32_t singularValueDecomposition(
    const double* a, std::int32_t m, std::int32_t n, double* w, double* v, double* u);

/// Inserts count rows (newRows, or zero rows when null) into the heap matrix *matrix of rows x cols
/// doubles: where 0 at the top, k > 0 after the first k rows, negative at the end. The old block is
/// freed and *matrix replaced. Returns 0, or 1 with *matrix unchanged when the allocation fails or
/// where lies beyond rows.
std::int32_t insertRows(double** matrix,
                        const double* newRows,
                        std::uint32_t rows,
                        std::uint32_t cols,
                        std::uint32_t count,
                        std::int32_t where);

/// insertRows() for elements of elementSize bytes.
std::int32_t insertRowsSized(void** matrix,
                             const void* newRows,
                             std::uint32_t rows,
                             std::uint32_t cols,
                             std::uint32_t count,
                             std::int32_t where,
                             std::uint32_t elementSize);

/// Deletes count rows from the heap matrix *matrix of rows x cols doubles: where 0 the first rows,
/// k > 0 the rows after the first k, negative the last rows. Returns 0, or 1 with *matrix unchanged
/// when the allocation fails or the rows to delete lie outside the matrix.
std::int32_t deleteRows(double** matrix,
                        std::uint32_t rows,
                        std::uint32_t cols,
                        std::uint32_t count,
                        std::int32_t where);

/// deleteRows() for elements of elementSize bytes.
std::int32_t deleteRowsSized(void** matrix,
                             std::uint32_t rows,
                             std::uint32_t cols,
                             std::uint32_t count,
                             std::int32_t where,
                             std::uint32_t elementSize);

/// New zero-filled heap block of rows * cols doubles (caller frees with free), or null.
double* newZeroMatrix(std::uint32_t rows, std::uint32_t cols);

/// out = the elements of a (na) equal to no element of b (nb), in order, repeats kept; *count
/// receives their number. Returns 0.
std::int32_t setDifference(const double* a,
                           const double* b,
                           double* out,
                           std::int32_t na,
                           std::int32_t nb,
                           std::uint32_t* count);

/// dst[r][k] = src[r][indices[k]] for elements of elementSize bytes. Returns 0, or 1 (nothing
/// written) when an index is not below srcCols.
std::int32_t selectColumns(const void* src,
                           const std::uint32_t* indices,
                           void* dst,
                           std::int32_t nSel,
                           std::int32_t rows,
                           std::uint32_t srcCols,
                           std::uint32_t elementSize);

/// Row k of dst = row indices[k] of src, for elements of elementSize bytes. Returns 0, or 1
/// (nothing written) when an index is not below srcRows.
std::int32_t selectRows(const void* src,
                        const std::uint32_t* indices,
                        void* dst,
                        std::int32_t nSel,
                        std::int32_t srcRows,
                        std::uint32_t cols,
                        std::uint32_t elementSize);

/// m[r][col] = v[r] for the rows of the rows x cols matrix m. Returns 0, or 1 (nothing written)
/// when col lies outside [0, cols).
std::int32_t setColumn(
    double* m, const double* v, std::int32_t col, std::int32_t rows, std::int32_t cols);

/// Number of distinct values of v (n), written to out (or counted only, when out is null) in order
/// of first appearance. 0 for n <= 0.
std::uint32_t uniqueValues(const double* v, double* out, std::int32_t n);

/// uniqueValues() for 16-bit integers.
std::uint32_t uniqueShortValues(const std::int16_t* v, std::int16_t* out, std::uint32_t n);

/// c (m x m) = transpose(a) * b * a with a of n x m and b of n x n. Returns 0, or 1 (c untouched)
/// when the intermediate matrix cannot be allocated.
std::int32_t congruenceTransposeLeft(
    const double* a, const double* b, double* c, std::uint32_t n, std::uint32_t m);

/// c (n x n) = a * b * transpose(a) with a of n x m and b of m x m. Returns 0, or 1 (c untouched)
/// when an intermediate matrix cannot be allocated.
std::int32_t congruenceTransposeRight(
    const double* a, const double* b, double* c, std::uint32_t n, std::uint32_t m);

}  // namespace pelmor

#endif  // PELMOR_NAVMATH_MATRIX_H
