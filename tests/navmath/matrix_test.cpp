// Dense matrix routines: products, determinants, inverses, SVD, row editing and sets.
// SPDX-License-Identifier: MIT
#include "navmath/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pelmor {
namespace {

// Exercises the dense row-major matrix routines, partly against small results worked by hand and
// partly by comparing one routine with another, as when a transposed product is checked against
// multiplyMatrix. This shared check takes the total number of elements, not rows, and a tolerance
// of 0 demands equal values. Matrices whose rows are inserted or deleted start in heapCopy, go to
// the routine by address and are freed through the pointer it leaves. The Runge-Kutta tests share
// a call counter that they reset before a counted step. Refused input shows as a return of 1, a
// NaN or an output still holding its marker value.
void expectMatrixNear(const double* got, const double* want, std::size_t count, double tol)
{
    for (std::size_t k = 0; k < count; ++k) {
        EXPECT_NEAR(got[k], want[k], tol) << "element " << k;
    }
}

// The row routines receive the address of this pointer and may replace the block, so it comes from
// calloc and not from new or a vector. The caller owns it and releases the final pointer with
// free.
double* heapCopy(const std::vector<double>& values)
{
    auto* block = static_cast<double*>(std::calloc(values.size(), sizeof(double)));
    std::memcpy(block, values.data(), values.size() * sizeof(double));
    return block;
}

TEST(MatrixProducts, MultiplyTransposeAndGram)
{
    const double a[6] = {1, 2, 3, 4, 5, 6};     // 2 x 3
    const double b[6] = {7, 8, 9, 10, 11, 12};  // 3 x 2
    double c[4];
    multiplyMatrix(a, b, c, 2, 3, 2);
    // The first element is 1 * 7 + 2 * 9 + 3 * 11 = 58. Small integers are exact in double, which
    // is why the tolerance can be 0.
    const double ab[4] = {58, 64, 139, 154};
    expectMatrixNear(c, ab, 4, 0.0);

    double at[6];
    transposeMatrix(a, at, 2, 3);
    const double wantT[6] = {1, 4, 2, 5, 3, 6};
    expectMatrixNear(at, wantT, 6, 0.0);

    // a^T (3 x 2) times a 2 x 2 matrix
    const double d[4] = {1, 0, 2, 1};
    double atd[6];
    // The sizes describe a as it is stored, 2 x 3, although the product uses its transpose and
    // comes out 3 x 2. Element (0, 0) is column (1, 4) times column (1, 2), which is 9.
    multiplyTransposedMatrix(a, d, atd, 2, 3, 2);
    double ref[6];
    multiplyMatrix(at, d, ref, 3, 2, 2);
    expectMatrixNear(atd, ref, 6, 0.0);

    double g[9];
    // The result is square in the column count: a 2 x 3 input fills nine elements, the first being
    // 1 * 1 + 4 * 4 = 17.
    gramMatrix(a, g, 2, 3);
    double gref[9];
    multiplyMatrix(at, a, gref, 3, 2, 3);
    expectMatrixNear(g, gref, 9, 0.0);
}

TEST(MatrixProducts, Int16AndFloatOperands)
{
    const double a[4] = {0.5, -1.0, 2.0, 3.0};
    const std::int16_t b[4] = {-32768, 2, 32767, -4};
    double c[4];
    EXPECT_EQ(multiplyMatrixInt16(a, b, c, 2, 2, 2), 0);
    // The operands include both ends of the int16 range. Row 1, column 0 passes through 2 * -32768
    // = -65536, which int16 cannot hold, so the products have to be formed in double.
    const double want[4] = {-16384.0 - 32767.0, 1.0 + 4.0, -65536.0 + 98301.0, 4.0 - 12.0};
    expectMatrixNear(c, want, 4, 0.0);

    const float fa[2] = {1.0F, 1e-8F};
    const float fb[2] = {1.0F, 1.0F};
    float fc[1];
    multiplyMatrixFloat(fa, fb, fc, 1, 2, 1);
    EXPECT_EQ(fc[0], 1.0F);  // the small term is lost in single precision
}

// Each product term is added to the partial sum in index order, k = 0 first: with the terms
// 1, 1e16, -1e16 the 1 is absorbed by 1e16 and the sum is 0 (summed from the last term, 1).
TEST(MatrixProducts, TermsAreSummedInIndexOrder)
{
    // Doubles near 1e16 are 2 apart, so 1 + 1e16 is a tie that rounds back to 1e16. A changed loop
    // order or a compensated sum would therefore alter the results below.
    const double terms[3] = {1.0, 1e16, -1e16};
    const double ones[3] = {1.0, 1.0, 1.0};
    const std::int16_t oneInts[3] = {1, 1, 1};
    // Columns whose products row by row are the three terms.
    const double pair[6] = {1.0, 1.0, 1e8, 1e8, 1e8, -1e8};  // 3 x 2
    double c[4] = {-1, -1, -1, -1};

    multiplyMatrix(terms, ones, c, 1, 3, 1);
    EXPECT_EQ(c[0], 0.0) << "multiplyMatrix";
    EXPECT_EQ(multiplyMatrixInt16(terms, oneInts, c, 1, 3, 1), 0);
    EXPECT_EQ(c[0], 0.0) << "multiplyMatrixInt16";
    // Here the same three terms are read as a 3 x 1 column, whose transpose gives the 1 x 3 row
    // used above.
    multiplyTransposedMatrix(terms, ones, c, 3, 1, 1);
    EXPECT_EQ(c[0], 0.0) << "multiplyTransposedMatrix";
    // Columns (1, 1e8, 1e8) and (1, 1e8, -1e8) multiply to 1, 1e16 and -1e16. Both off-diagonal
    // elements are checked, so each must come from the same summing order.
    gramMatrix(pair, c, 3, 2);
    EXPECT_EQ(c[1], 0.0) << "gramMatrix";
    EXPECT_EQ(c[2], 0.0) << "gramMatrix";
    EXPECT_EQ(dotProduct(terms, ones, 3), 0.0) << "dotProduct";

    // Single precision: every partial sum is a float, so each 2^-24 is lost against 1 (a double
    // accumulator would keep both and round the total to 1 + 2^-23).
    const float fa[3] = {1.0F, std::ldexp(1.0F, -24), std::ldexp(1.0F, -24)};
    const float fb[3] = {1.0F, 1.0F, 1.0F};
    float fc[1] = {-1.0F};
    // 1 + 2^-24 lies halfway between 1 and the next float, 1 + 2^-23, and the tie goes to the even
    // neighbour, 1. The second small term meets the same tie.
    multiplyMatrixFloat(fa, fb, fc, 1, 3, 1);
    EXPECT_EQ(fc[0], 1.0F) << "multiplyMatrixFloat";
}

TEST(MatrixVectors, NormIsThePlainSumOfSquares)
{
    // No scaling: squares that overflow give an infinite norm, squares that underflow give 0.
    const double huge[2] = {1e200, 1e200};
    // 1e400 is beyond the largest double, about 1.8e308, and 1e-400 is below the smallest
    // subnormal, about 4.9e-324. pythag does cope with 1e200, so the two are not interchangeable
    // at such sizes.
    EXPECT_TRUE(std::isinf(vectorNorm(huge, 2)));
    const double tiny[1] = {1e-200};
    EXPECT_EQ(vectorNorm(tiny, 1), 0.0);
}

TEST(MatrixProducts, ElementwiseOutputMayBeAnInput)
{
    double a[3] = {1, 2, 3};
    double b[3] = {10, 20, 30};
    // The output is the first input here and the second input in the next call. Every call works
    // on what the previous one left, so the expected values hold only in this order.
    addMatrix(a, b, a, 3, 1);
    const double sum[3] = {11, 22, 33};
    expectMatrixNear(a, sum, 3, 0.0);
    // a is now (11, 22, 33), so subtracting the old b, (10, 20, 30), leaves (1, 2, 3) in b.
    subtractMatrix(a, b, b, 1, 3);
    const double diff[3] = {1, 2, 3};
    expectMatrixNear(b, diff, 3, 0.0);
    scaleAdd(a, 2.0, b, b, 3);  // b = 2 b + a
    const double sa[3] = {13, 26, 39};
    expectMatrixNear(b, sa, 3, 0.0);
    scaleAdd(b, -1.0, a, a, 3);  // a = b - a
    const double back[3] = {2, 4, 6};
    expectMatrixNear(a, back, 3, 0.0);
}

TEST(MatrixVectors, DotAndNorm)
{
    const double v[3] = {3, 4, 12};
    const double w[3] = {1, -1, 0.5};
    EXPECT_DOUBLE_EQ(dotProduct(v, w, 3), 5.0);
    EXPECT_DOUBLE_EQ(vectorNorm(v, 3), 13.0);
    EXPECT_EQ(vectorNorm(v, 0), 0.0);
}

// The order is kept apart from the data because it cannot be derived from the element count: the
// order 0 case still has one element to read.
struct DeterminantCase
{
    const char* name;
    std::vector<double> a;
    std::uint32_t n;
    double want;
};

TEST(MatrixDeterminant, KnownValues)
{
    // Order 0 returns the first element, so even then the pointer must refer to a readable double.
    // The 3 x 3 value is 6 * -54 - 1 * 18 + 1 * 36 = -306.
    const DeterminantCase cases[] = {
        {"order_zero_reads_first", {7.5},                        0, 7.5 },
        {"one_by_one",             {-2.5},                       1, -2.5},
        {"two_by_two",             {1, 2, 3, 4},                 2, -2.0},
        {"three_by_three",         {6, 1, 1, 4, -2, 5, 2, 8, 7}, 3, -306},
        {"singular",               {1, 2, 2, 4},                 2, 0.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(determinant(c.a.data(), c.n), c.want, 1e-12);
    }
}

TEST(MatrixDeterminant, LargestBufferOrderAndBeyond)
{
    // 11 x 11 fills the 100-element minor exactly; diag(1..11) gives 11!.
    std::vector<double> a(11 * 11, 0.0);
    for (int i = 0; i < 11; ++i) {
        a[i * 11 + i] = i + 1;
    }
    EXPECT_DOUBLE_EQ(determinant(a.data(), 11), 39916800.0);

    // An order beyond the fixed buffer is refused, not overrun.
    std::vector<double> big(12 * 12, 1.0);
    // Order 12 would need an 11 x 11 minor of 121 elements. A matrix of ones has determinant 0, so
    // the NaN can only mean refusal and is not a numeric result.
    EXPECT_TRUE(std::isnan(determinant(big.data(), 12)));
    EXPECT_TRUE(std::isnan(minorDeterminant(big.data(), 0, 0, 12)));
}

TEST(MatrixDeterminant, MinorOutsideTheMatrixIsRefused)
{
    // A row index at n would copy n (n - 1) elements into the fixed minor buffer.
    std::vector<double> a(11 * 11, 1.0);
    // With index 11 no row would be left out, and 11 * 10 = 110 elements would be copied where 100
    // fit.
    EXPECT_TRUE(std::isnan(minorDeterminant(a.data(), 11, 0, 11)));
    EXPECT_TRUE(std::isnan(minorDeterminant(a.data(), 0, 11, 11)));
    EXPECT_TRUE(std::isnan(minorDeterminant(a.data(), 0, 0, 0)));
    const double m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    // Leaving out row 1 and column 1 keeps 1, 3, 7 and 10, whose determinant is -11.
    EXPECT_DOUBLE_EQ(minorDeterminant(m, 1, 1, 3), 1 * 10 - 3 * 7);
}

TEST(MatrixInverse, TwoByTwoKnownAnswer)
{
    const double a[4] = {4, 7, 2, 6};
    double inv[4];
    invertMatrix(a, inv, 2);
    // The determinant is 4 * 6 - 7 * 2 = 10, and the adjugate (6, -7, -2, 4) is divided by it.
    const double want[4] = {0.6, -0.7, -0.2, 0.4};
    expectMatrixNear(inv, want, 4, 1e-15);
}

TEST(MatrixInverse, OneByOneIsReciprocal)
{
    // The empty minor of a 1 x 1 matrix was read from an uninitialised buffer.
    const double a[1] = {4.0};
    double inv[1] = {0.0};
    invertMatrix(a, inv, 1);
    EXPECT_DOUBLE_EQ(inv[0], 0.25);
    // Cleared so that the second check cannot pass on the result of the first routine.
    inv[0] = 0.0;
    invertSymmetricMatrix(a, inv, 1);
    EXPECT_DOUBLE_EQ(inv[0], 0.25);
}

TEST(MatrixInverse, ProductWithInverseIsIdentity)
{
    const double a[16] = {4, -2, 1, 0, 3, 6, -4, 2, 2, 1, 8, -1, 1, 0, 2, 5};
    double inv[16];
    invertMatrix(a, inv, 4);
    double p[16];
    multiplyMatrix(a, inv, p, 4, 4, 4);
    const double eye[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The product is rounded twice, in the inverse and in the multiplication, so it is compared
    // within 1e-14 and not exactly.
    expectMatrixNear(p, eye, 16, 1e-14);
}

TEST(MatrixInverse, SymmetricMirrorsLowerTriangle)
{
    const double a[9] = {4, 1, 2, 1, 5, 3, 2, 3, 6};
    double inv[9];
    invertSymmetricMatrix(a, inv, 3);
    double full[9];
    invertMatrix(a, full, 3);
    expectMatrixNear(inv, full, 9, 1e-15);
    // Symmetric to the bit: the upper triangle is a copy of the lower one.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(inv[i * 3 + j], inv[j * 3 + i]);
        }
    }
    // For a non-symmetric input the upper triangle still copies the lower one, whose cofactors
    // are taken untransposed: element (1, 0) is -7 / 10, not the inverse's -0.2.
    const double b[4] = {4, 7, 2, 6};
    double binv[4];
    // Leaving out row 1 and column 0 keeps 7, the sign is -1 and the determinant is 10, so -0.7
    // lands in both off-diagonal places. Only a symmetric input gives the true inverse here.
    invertSymmetricMatrix(b, binv, 2);
    EXPECT_EQ(binv[1], binv[2]);
    EXPECT_NEAR(binv[2], -0.7, 1e-15);
}

TEST(MatrixInverse, SingularAndOversizedGiveNonFinite)
{
    const double s[4] = {1, 2, 2, 4};
    double inv[4];
    invertMatrix(s, inv, 2);
    // The determinant is exactly 1 * 4 - 2 * 2 = 0 while no cofactor is 0, so each division leaves
    // the finite range. Callers can detect a singular matrix by testing the elements.
    for (double x : inv) {
        EXPECT_FALSE(std::isfinite(x));
    }
    std::vector<double> big(12 * 12, 0.0);
    for (int i = 0; i < 12; ++i) {
        big[i * 12 + i] = 1.0;
    }
    std::vector<double> bigInv(12 * 12, 0.0);
    // The identity is its own inverse, so the NaN elements stem from the size limit and not from
    // the values.
    invertMatrix(big.data(), bigInv.data(), 12);
    for (double x : bigInv) {
        EXPECT_TRUE(std::isnan(x));
    }
    // The earlier NaN values have to go first, or the next check would pass without
    // invertSymmetricMatrix writing anything.
    std::fill(bigInv.begin(), bigInv.end(), 0.0);
    invertSymmetricMatrix(big.data(), bigInv.data(), 12);
    EXPECT_TRUE(std::isnan(bigInv[0]));
}

TEST(MatrixScalars, CofactorSign)
{
    const struct
    {
        std::int16_t k;
        std::int16_t want;
    } cases[] = {
        {0,  1 },
        {1,  -1},
        {2,  1 },
        {-3, -1},
        {-4, 1 },
    };
    // The negative cases matter because -3 % 2 is -1 in C++, so a parity test that compares the
    // remainder with 1 would give -3 the wrong sign.
    for (const auto& c : cases) {
        EXPECT_EQ(cofactorSign(c.k), c.want) << c.k;
    }
}

TEST(MatrixScalars, Pythag)
{
    const struct
    {
        double a;
        double b;
        double want;
    } cases[] = {
        {0.0,    0.0,   0.0                   },
        {-3.0,   4.0,   5.0                   },
        {4.0,    3.0,   5.0                   },
        {1e200,  1e200, 1.4142135623730951e200}, // would overflow squared
        {1e-200, 0.0,   1e-200                },
    };
    // The larger magnitude appears in either position because scaling has to divide by it. The 0,
    // 0 case would turn such a division into 0 / 0, yet the result has to be 0.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(pythag(c.a, c.b), c.want) << c.a << ", " << c.b;
    }
}

TEST(MatrixRotation, PlaneRotation)
{
    double m[9];
    // The routine takes row pointers; aiming them into one block lets the result be compared as a
    // flat array.
    double* rows[3] = {m, m + 3, m + 6};
    const double angle = 0.3;
    // The first index gets -sin in its row and the second gets +sin, so swapping the two reverses
    // the sense of the rotation.
    EXPECT_EQ(planeRotationMatrix(0, 2, 3, angle, rows), 0);
    const double want[9] = {std::cos(angle), 0, -std::sin(angle), 0, 1, 0,
                            std::sin(angle), 0, std::cos(angle)};
    expectMatrixNear(m, want, 9, 0.0);

    // Equal indices are accepted with return 0, yet the result is no rotation: one diagonal
    // element is the cosine and no sine remains.
    EXPECT_EQ(planeRotationMatrix(1, 1, 3, angle, rows), 0);
    const double same[9] = {1, 0, 0, 0, std::cos(angle), 0, 0, 0, 1};
    expectMatrixNear(m, same, 9, 0.0);

    // Indices outside the matrix write nothing.
    m[0] = 42.0;
    EXPECT_EQ(planeRotationMatrix(0, 3, 3, angle, rows), 1);
    // Valid indices for order 3 are 0 to 2. The 42 shows that a refused call does not even reset
    // the matrix to the identity first.
    EXPECT_EQ(planeRotationMatrix(-1, 0, 3, angle, rows), 1);
    EXPECT_EQ(m[0], 42.0);
}

// Counts derivative evaluations across the tests. It is never reset automatically, so a test has
// to clear it before the step it wants to count.
int derivativeCalls = 0;

void identityDerivative(double /*t*/, const double* x, double* dx)
{
    ++derivativeCalls;
    dx[0] = x[0];
}

// Depends on time alone, so a step is right only if the stages are evaluated at the correct times.
void timeDerivative(double t, const double* /*x*/, double* dx)
{
    ++derivativeCalls;
    dx[0] = 3.0 * t * t;
}

TEST(MatrixRungeKutta, ExponentialStepInPlace)
{
    double x[1] = {1.0};
    derivativeCalls = 0;
    // Input and output are the same array, so the start state must stay intact until the last
    // stage has used it.
    rungeKutta4Step(1, 0.0, 1.0, identityDerivative, x, x);
    // One fourth-order step of x' = x gives 1 + 1 + 1/2 + 1/6 + 1/24 = 65/24, about 2.7083. This
    // is the method's own value and not e.
    EXPECT_DOUBLE_EQ(x[0], 65.0 / 24.0);
    EXPECT_EQ(derivativeCalls, 4);
}

TEST(MatrixRungeKutta, CubicIsExact)
{
    // x' = 3 t^2 is integrated exactly by Simpson weights.
    const double x[1] = {2.0};
    double out[1];
    rungeKutta4Step(1, 1.0, 0.5, timeDerivative, x, out);
    // The integral of 3 t^2 from 1 to 1.5 is 3.375 - 1 = 2.375, added to the start value 2.
    EXPECT_DOUBLE_EQ(out[0], 2.0 + 1.5 * 1.5 * 1.5 - 1.0);
}

TEST(MatrixRungeKutta, StateSizeLimits)
{
    double x[13] = {1.0};
    double out[13] = {};
    out[0] = -1.0;
    derivativeCalls = 0;
    // Size 0 is a valid step: the four stages still run, but no element is written to the output.
    rungeKutta4Step(0, 0.0, 1.0, identityDerivative, x, out);
    EXPECT_EQ(derivativeCalls, 4);
    EXPECT_EQ(out[0], -1.0);

    // Beyond the fixed 12-element stage arrays nothing runs.
    derivativeCalls = 0;
    // Both calls are refused without a return code, so the untouched counter and output are the
    // evidence. Size 12 is the largest that fits.
    rungeKutta4Step(13, 0.0, 1.0, identityDerivative, x, out);
    rungeKutta4Step(-1, 0.0, 1.0, identityDerivative, x, out);
    EXPECT_EQ(derivativeCalls, 0);
    EXPECT_EQ(out[0], -1.0);
}

TEST(MatrixSvd, FewerRowsThanColumnsOnlyCopies)
{
    const double a[6] = {1, 2, 3, 4, 5, 6};  // 2 x 3
    double u[6] = {};
    double w[6] = {9, 9, 9, 9, 9, 9};
    double v[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    // A wide matrix also returns 0, so the return code does not tell that nothing was decomposed.
    // Only u is filled, with a copy of the input; w and v keep their markers.
    EXPECT_EQ(singularValueDecomposition(a, 2, 3, w, v, u), 0);
    expectMatrixNear(u, a, 6, 0.0);
    EXPECT_EQ(w[0], 9.0);
    EXPECT_EQ(v[8], 7.0);
}

TEST(MatrixSvd, DiagonalCases)
{
    // w is a full matrix with the singular values on its diagonal, not a list. They are never
    // negative, so the sign of the input moves into u and v: -2 is -1 * 2 * 1. Flipping matching
    // columns of both would be equally valid mathematically, but these signs are fixed here.
    const struct
    {
        const char* name;
        double a[4];
        double u[4];
        double w[4];
        double v[4];
    } cases[] = {
        {"positive", {2, 0, 0, 3},   {-1, 0, 0, -1}, {2, 0, 0, 3}, {-1, 0, 0, -1}},
        {"negative", {-2, 0, 0, -3}, {-1, 0, 0, -1}, {2, 0, 0, 3}, {1, 0, 0, 1}  },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double u[4];
        double w[4];
        double v[4];
        EXPECT_EQ(singularValueDecomposition(c.a, 2, 2, w, v, u), 0);
        expectMatrixNear(u, c.u, 4, 1e-15);
        expectMatrixNear(w, c.w, 4, 1e-15);
        expectMatrixNear(v, c.v, 4, 1e-15);
    }
}

void expectReconstructs(
    const double* a, int m, int n, const double* w, const double* v, const double* u)
{
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int k = 0; k < n; ++k) {
                // v is stored untransposed, so its row index is j, the column of a. The product is
                // u times w times the transpose of v.
                sum += u[i * n + k] * w[k * n + k] * v[j * n + k];
            }
            EXPECT_NEAR(sum, a[i * n + j], 1e-13) << i << "," << j;
        }
    }
    // Both buffers hold n * n results, so this helper works for up to 4 columns.
    double vtv[16];
    gramMatrix(v, vtv, n, n);
    double utu[16];
    gramMatrix(u, utu, m, n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            EXPECT_NEAR(vtv[i * n + j], i == j ? 1.0 : 0.0, 1e-14);
            // u has as many columns as a, so it is only its columns that are orthonormal, and the
            // check is n x n even when m is larger.
            EXPECT_NEAR(utu[i * n + j], i == j ? 1.0 : 0.0, 1e-14);
        }
    }
}

TEST(MatrixSvd, TallMatrixUnsortedValues)
{
    const double a[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
    double u[6];
    double w[6];
    double v[4];
    EXPECT_EQ(singularValueDecomposition(a, 3, 2, w, v, u), 0);
    // Singular values of this matrix: sqrt((91 -+ sqrt(8185)) / 2).
    EXPECT_NEAR(w[0], std::sqrt((91.0 - std::sqrt(8185.0)) / 2.0), 1e-13);
    // The Gram matrix is 35, 44, 44, 56 with trace 91 and determinant 24, and 91 * 91 - 4 * 24 =
    // 8185. The smaller value comes first, so callers must not expect descending order.
    EXPECT_NEAR(w[3], std::sqrt((91.0 + std::sqrt(8185.0)) / 2.0), 1e-13);
    EXPECT_NEAR(w[0], 0.5143, 1e-4);
    EXPECT_NEAR(w[3], 9.5255, 1e-4);
    // In the 3 x 2 layout the diagonal sits at elements 0 and 3; the other four are set to exactly
    // 0, not just close to it.
    EXPECT_EQ(w[1], 0.0);
    EXPECT_EQ(w[2], 0.0);
    EXPECT_EQ(w[4], 0.0);
    EXPECT_EQ(w[5], 0.0);
    expectReconstructs(a, 3, 2, w, v, u);
}

TEST(MatrixSvd, GeneralAndRankDeficient)
{
    const double general[12] = {2, -1, 0, 4, 3, 1, 0.5, -2, 7, 1, 1, 1};  // 4 x 3
    const double rank2[12] = {1, 2, 3, 2, 4, 6, 1, 0, 1, 3, 2, 5};        // row 2 = 2 row 1
    for (const double* a : {general, rank2}) {
        double u[12];
        double w[12];
        double v[9];
        EXPECT_EQ(singularValueDecomposition(a, 4, 3, w, v, u), 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(w[i * 3 + i], 0.0);
        }
        // The second matrix has rank 2, since its last row is also row 1 plus twice row 3. One
        // singular value is then 0 up to rounding, yet the matching column of u must still be a
        // unit vector orthogonal to the others.
        expectReconstructs(a, 4, 3, w, v, u);
    }
}

// Serves insertion and deletion alike; withRows matters only for insertion. The size of want
// decides how many elements are compared.
struct RowCase
{
    const char* name;
    std::vector<double> start;  // 3 x 2
    bool withRows;
    std::uint32_t count;
    std::int32_t where;
    std::vector<double> want;
};

TEST(MatrixRows, InsertRows)
{
    const std::vector<double> start = {1, 2, 3, 4, 5, 6};
    const double extra[4] = {7, 8, 9, 10};
    // New rows go in front of row where, so 3 appends to a 3-row matrix just as -1 does. A null
    // source inserts zeros, and count 1 takes only the first two values of extra.
    const RowCase cases[] = {
        {"top",         start, true,  2, 0,  {7, 8, 9, 10, 1, 2, 3, 4, 5, 6}},
        {"after_first", start, true,  1, 1,  {1, 2, 7, 8, 3, 4, 5, 6}       },
        {"where_rows",  start, true,  1, 3,  {1, 2, 3, 4, 5, 6, 7, 8}       },
        {"end",         start, true,  2, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"zero_rows",   start, false, 1, 2,  {1, 2, 3, 4, 0, 0, 5, 6}       },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double* m = heapCopy(c.start);
        ASSERT_EQ(insertRows(&m, c.withRows ? extra : nullptr, 3, 2, c.count, c.where), 0);
        expectMatrixNear(m, c.want.data(), c.want.size(), 0.0);
        std::free(m);
    }
}

TEST(MatrixRows, DeleteRows)
{
    const std::vector<double> start = {1, 2, 3, 4, 5, 6};
    // Deletion starts at row where, while -1 removes the rows at the end: count 2 of 3 leaves only
    // the first row.
    const RowCase cases[] = {
        {"first",       start, false, 2, 0,  {5, 6}      },
        {"after_first", start, false, 1, 1,  {1, 2, 5, 6}},
        {"last",        start, false, 2, -1, {1, 2}      },
        {"all",         start, false, 3, 0,  {}          },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double* m = heapCopy(c.start);
        ASSERT_EQ(deleteRows(&m, 3, 2, c.count, c.where), 0);
        // Checked mainly for the case that deletes everything, because a realloc to zero bytes may
        // return null. The pointer stays valid and still has to be freed.
        ASSERT_NE(m, nullptr);
        expectMatrixNear(m, c.want.data(), c.want.size(), 0.0);
        std::free(m);
    }
}

TEST(MatrixRows, PositionsOutsideTheMatrixAreRefused)
{
    double* m = heapCopy({1, 2, 3, 4, 5, 6});
    double* const before = m;
    EXPECT_EQ(insertRows(&m, nullptr, 3, 2, 1, 4), 1);
    EXPECT_EQ(deleteRows(&m, 3, 2, 4, 0), 1);
    // Starting at row 2, two rows would reach row 3, one past the end, although both numbers alone
    // are in range.
    EXPECT_EQ(deleteRows(&m, 3, 2, 2, 2), 1);
    EXPECT_EQ(deleteRows(&m, 3, 2, 4, -1), 1);
    // A refused call neither moves nor changes the block, so the caller still owns the original
    // pointer.
    EXPECT_EQ(m, before);
    EXPECT_EQ(m[5], 6.0);
    std::free(m);
}

TEST(MatrixRows, SizedFormsMoveBytes)
{
    auto* block = static_cast<std::int16_t*>(std::calloc(4, sizeof(std::int16_t)));
    const std::int16_t init[4] = {1, 2, 3, 4};  // 2 x 2
    std::memcpy(block, init, sizeof(init));
    const std::int16_t extra[2] = {-5, -6};
    void* m = block;
    // The element size is given in bytes because the void pointer carries no type. The row counts
    // are in elements and rows as before.
    ASSERT_EQ(insertRowsSized(&m, extra, 2, 2, 1, 1, sizeof(std::int16_t)), 0);
    const std::int16_t want[6] = {1, 2, -5, -6, 3, 4};
    EXPECT_EQ(std::memcmp(m, want, sizeof(want)), 0);
    // The insertion made it 3 rows; the routines do not keep the count, so the caller must pass
    // the new one.
    ASSERT_EQ(deleteRowsSized(&m, 3, 2, 1, 0, sizeof(std::int16_t)), 0);
    const std::int16_t want2[4] = {-5, -6, 3, 4};
    EXPECT_EQ(std::memcmp(m, want2, sizeof(want2)), 0);
    std::free(m);
}

TEST(MatrixRows, NewZeroMatrix)
{
    double* m = newZeroMatrix(3, 4);
    ASSERT_NE(m, nullptr);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(m[k], 0.0);
    }
    std::free(m);
}

TEST(MatrixSets, UniqueValues)
{
    const double v[5] = {3, 1, 3, 2, 1};
    double out[5] = {};
    // Values keep the order of their first appearance, 3, 1, 2, and are not sorted.
    EXPECT_EQ(uniqueValues(v, out, 5), 3U);
    const double want[3] = {3, 1, 2};
    expectMatrixNear(out, want, 3, 0.0);
    // A null output only counts, which lets a caller size the array first.
    EXPECT_EQ(uniqueValues(v, nullptr, 5), 3U);

    // An empty array stored its (absent) first element.
    EXPECT_EQ(uniqueValues(v, nullptr, 0), 0U);
    double untouched[1] = {-1.0};
    EXPECT_EQ(uniqueValues(v, untouched, 0), 0U);
    EXPECT_EQ(untouched[0], -1.0);
    // A negative length counts as empty and writes nothing.
    EXPECT_EQ(uniqueValues(v, untouched, -3), 0U);

    const double nan = std::nan("");
    const double withNan[3] = {nan, 1.0, nan};
    double nanOut[3];
    EXPECT_EQ(uniqueValues(withNan, nanOut, 3), 3U);  // NaN equals nothing, never more than n
}

TEST(MatrixSets, UniqueShortValues)
{
    const std::int16_t v[6] = {5, -1, 5, 5, 7, -1};
    std::int16_t out[6] = {};
    EXPECT_EQ(uniqueShortValues(v, out, 6), 3U);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], -1);
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(uniqueShortValues(v, nullptr, 6), 3U);
    EXPECT_EQ(uniqueShortValues(v, nullptr, 0), 0U);
}

TEST(MatrixSets, SetDifferenceKeepsRepeats)
{
    const double a[4] = {1, 2, 2, 3};
    const double b[1] = {2};
    double out[4];
    std::uint32_t count = 99;
    // Every occurrence of a value found in b is dropped, so both 2s go.
    EXPECT_EQ(setDifference(a, b, out, 4, 1, &count), 0);
    ASSERT_EQ(count, 2U);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 3.0);

    const double c[3] = {4, 4, 5};
    // With b empty nothing is removed, and the repeated 4 stays; the result is not reduced to
    // distinct values, so the output needs room for all of the first input.
    EXPECT_EQ(setDifference(c, b, out, 3, 0, &count), 0);
    EXPECT_EQ(count, 3U);
}

TEST(MatrixSelect, ColumnsRowsAndSetColumn)
{
    const double src[6] = {1, 2, 3, 4, 5, 6};  // 2 x 3
    const std::uint32_t cols[2] = {2, 0};
    double dst[4];
    // The output follows the order of the index list: columns 2 and 0 of row (1, 2, 3) give (3,
    // 1).
    EXPECT_EQ(selectColumns(src, cols, dst, 2, 2, 3, sizeof(double)), 0);
    const double wantCols[4] = {3, 1, 6, 4};
    expectMatrixNear(dst, wantCols, 4, 0.0);

    const std::uint32_t rows[3] = {1, 1, 0};
    double rowsOut[9];
    // An index may repeat, so the output can have more rows than the source and must be sized by
    // the list.
    EXPECT_EQ(selectRows(src, rows, rowsOut, 3, 2, 3, sizeof(double)), 0);
    const double wantRows[9] = {4, 5, 6, 4, 5, 6, 1, 2, 3};
    expectMatrixNear(rowsOut, wantRows, 9, 0.0);

    const std::int16_t shorts[4] = {10, 20, 30, 40};  // 2 x 2
    const std::uint32_t one[1] = {1};
    std::int16_t shortOut[2];
    EXPECT_EQ(selectColumns(shorts, one, shortOut, 1, 2, 2, sizeof(std::int16_t)), 0);
    EXPECT_EQ(shortOut[0], 20);
    EXPECT_EQ(shortOut[1], 40);

    double m[6] = {};
    const double v[2] = {8, 9};
    // Column 1 of a 2 x 3 matrix is elements 1 and 4; the others keep their values.
    EXPECT_EQ(setColumn(m, v, 1, 2, 3), 0);
    const double wantSet[6] = {0, 8, 0, 0, 9, 0};
    expectMatrixNear(m, wantSet, 6, 0.0);
}

TEST(MatrixSelect, IndicesOutsideTheSourceAreRefused)
{
    const double src[6] = {1, 2, 3, 4, 5, 6};  // 2 x 3
    const std::uint32_t badCol[1] = {3};
    const std::uint32_t badRow[1] = {2};
    double dst[6] = {-1, -1, -1, -1, -1, -1};
    // Valid column indices here are 0 to 2 and valid rows 0 to 1, so each index is the first one
    // outside. The -1 left in dst shows that refusal comes before the first write.
    EXPECT_EQ(selectColumns(src, badCol, dst, 1, 2, 3, sizeof(double)), 1);
    EXPECT_EQ(selectRows(src, badRow, dst, 1, 2, 3, sizeof(double)), 1);
    EXPECT_EQ(setColumn(dst, src, 3, 2, 3), 1);
    EXPECT_EQ(setColumn(dst, src, -1, 2, 3), 1);
    EXPECT_EQ(dst[0], -1.0);
}

TEST(MatrixCongruence, BothSides)
{
    const double a[6] = {1, 2, -1, 0, 3, 1};  // 3 x 2
    const double b3[9] = {2, 1, 0, 1, 3, 1, 0, 1, 4};
    const double b2[4] = {5, 1, 1, 2};
    double at[6];
    transposeMatrix(a, at, 3, 2);

    double left[4];
    // Computes the transpose of a times b3 times a, which is 2 x 2, so b3 must match the row count
    // of a. Element (0, 0) is (1, -1, 3) times (1, 1, 11), which is 33.
    EXPECT_EQ(congruenceTransposeLeft(a, b3, left, 3, 2), 0);
    double atb[6];
    multiplyMatrix(at, b3, atb, 2, 3, 3);
    double wantLeft[4];
    multiplyMatrix(atb, a, wantLeft, 2, 3, 2);
    expectMatrixNear(left, wantLeft, 4, 1e-12);

    double right[9];
    // Here the transpose stands on the right: b2 must match the column count of a, and the result
    // is 3 x 3. Element (0, 0) is (1, 2) times (7, 5), which is 17.
    EXPECT_EQ(congruenceTransposeRight(a, b2, right, 3, 2), 0);
    double ab[6];
    multiplyMatrix(a, b2, ab, 3, 2, 2);
    double wantRight[9];
    multiplyMatrix(ab, at, wantRight, 3, 2, 3);
    expectMatrixNear(right, wantRight, 9, 1e-12);
}

}  // namespace
}  // namespace pelmor
